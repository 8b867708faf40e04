#include "tools/word/wordsplittask.h"

#include "office/comapartmentguard.h"
#include "tools/word/wordsplitplan.h"
#include "tools/word/wordworker.h"
#include "util/pagelist.h"
#include "util/pathutil.h"

#include <QFile>
#include <QTreeWidgetItem>

namespace {

// The counts come from spin boxes of 1 to 9999; a hand-made section gets the same bounds.
qint32 boundedCount(qint32 count)
{
    return qBound(1, count, 9999);
}

} // namespace

WordSplitTask::WordSplitTask(QObject *parent)
    : FileTask(parent)
{
}

WordSplitTask::~WordSplitTask() = default;

QList<qint32> WordSplitTask::parsePageList(const QString &text, qint32 n)
{
    return ::parsePageList(text, n);
}

qint32 WordSplitTask::pageCountOf(const QString &path, const QString &password)
{
    WordWorker worker;
    if (worker.open(path, password, true) != 0) {
        worker.quit();
        return -1;
    }
    const qint32 n = worker.pageCount();
    worker.quit();
    return n;
}

QString WordSplitTask::password() const
{
    return cfg.FileHasPassword ? cfg.FilePassword : QString();
}

void WordSplitTask::report(const QString &text)
{
    message = text;
    stepMessage();
}

void WordSplitTask::fail(const QString &text)
{
    if (m_rowFailure.isEmpty())
        m_rowFailure = text;
    report(text);
}

void WordSplitTask::work()
{
    ComApartmentGuard apartment;
    const QList<QTreeWidgetItem *> &rows = taskItems();
    for (int i = 0; i < cfg.splitFiles.size() && !stopped(); ++i) {
        QTreeWidgetItem *row = rows.value(i, nullptr);
        resultCode = 0;
        m_rowFailure.clear();
        stepItemBegin(row);

        m_path = cfg.splitFiles.at(i);
        if (cfg.WholePage) {
            if (cfg.EachPage)
                splitEachN();
            else if (cfg.GapPage)
                splitByGap();
            else if (cfg.SpecialPage)
                splitSpecial();
        }

        if (!m_rowFailure.isEmpty()) {
            resultCode = -1;
            message = m_rowFailure;
        }
        stepItemEnd(row);
    }
}

bool WordSplitTask::countPages()
{
    m_pages = pageCountOf(m_path, password());
    if (m_pages < 1) {
        fail(QStringLiteral("打开文件失败。%1").arg(m_path));
        return false;
    }
    m_width = QString::number(m_pages).size();
    return true;
}

void WordSplitTask::splitEachN()
{
    if (!countPages())
        return;
    for (const WordSplitPart &part : planEachN(m_pages, boundedCount(cfg.EachCount))) {
        if (stopped())
            return;
        makePart(part);
    }
}

void WordSplitTask::splitByGap()
{
    if (!countPages())
        return;
    for (const WordSplitPart &part : planByGap(m_pages, boundedCount(cfg.GapCount))) {
        if (stopped())
            return;
        makePart(part);
    }
}

void WordSplitTask::splitSpecial()
{
    if (!countPages())
        return;
    WordSplitPart part;
    part.number = 1;
    part.pages = parsePageList(cfg.SpecialStr, m_pages);
    if (part.pages.isEmpty()) {
        fail(QStringLiteral("没有设置好要提取的页。"));
        return;
    }
    makePart(part);
}

void WordSplitTask::makePart(const WordSplitPart &part)
{
    const QString file = fileNameOf(m_path);
    const QString name = wordPartFileName(removeSuffix(file), fileSuffix(file), m_width, part.number,
                                          part.pages.first() + 1, part.pages.last() + 1);
    // Without a folder the part would land at the root of the file system.
    if (cfg.SavePath.isEmpty()) {
        fail(QStringLiteral("分割文件失败。%1").arg(name));
        return;
    }
    const QString out = nativeSeparators(joinPath(cfg.SavePath, name));

    // QFile::copy never replaces a file that is there already.
    if (!QFile::copy(m_path, out)) {
        fail(QStringLiteral("分割文件失败。%1").arg(out));
        return;
    }
    // The copy takes the source's permissions; a read-only source must still
    // give parts the office can save.
    QFile::setPermissions(out, QFile::permissions(out) | QFile::WriteOwner | QFile::WriteUser);

    WordWorker worker;
    const bool made = worker.open(out, password()) == 0 && worker.keepPages(m_pages, part.pages) == 0;
    worker.quit();
    if (made) {
        report(QStringLiteral("分割文件成功。%1").arg(out));
        return;
    }
    fail(QStringLiteral("分割文件失败。%1").arg(out));
    QFile::remove(out);
}
