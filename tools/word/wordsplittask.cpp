#include "tools/word/wordsplittask.h"

#include "office/comapartmentguard.h"
#include "tools/word/wordworker.h"
#include "util/pagelist.h"
#include "util/sourcefile.h"

#include <QFileInfo>
#include <QFile>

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
    outputGuard = OutputGuard(cfg.splitFiles);
    forEachListedFile(cfg.splitFiles, [this](const QString &path, QTreeWidgetItem *) {
        m_path = path;
        m_rowFailure.clear();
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
    });
}

bool WordSplitTask::countPages()
{
    // The office opens by path: a pipe or a device would hold it.
    const QString notAFile = QFileInfo::exists(m_path) ? SourceFile::problemWith(m_path) : QString();
    if (!notAFile.isEmpty()) {
        fail(QStringLiteral("打开文件失败。%1（%2）").arg(m_path, notAFile));
        return false;
    }
    m_pages = pageCountOf(m_path, password());
    if (m_pages < 1) {
        fail(QStringLiteral("打开文件失败。%1").arg(m_path));
        return false;
    }
    m_width = pageNumberWidth(m_pages);
    return true;
}

void WordSplitTask::splitEachN()
{
    splitWholePages(PageWay::Runs, cfg.EachCount);
}

void WordSplitTask::splitByGap()
{
    splitWholePages(PageWay::Interleaved, cfg.GapCount);
}

void WordSplitTask::splitSpecial()
{
    splitWholePages(PageWay::PageList, 1);
}

void WordSplitTask::splitWholePages(PageWay way, qint32 count)
{
    if (!countPages())
        return;
    const QList<PagePart> parts = planPageParts(way, m_pages, count, cfg.SpecialStr);
    if (way == PageWay::PageList && parts.isEmpty()) {
        fail(QStringLiteral("没有设置好要提取的页。"));
        return;
    }
    for (const PagePart &part : parts) {
        if (way != PageWay::PageList && stopped())
            return;
        makePart(part);
    }
}

void WordSplitTask::makePart(const PagePart &part)
{
    const QString name = pagePartName(m_path, m_width, part.number, part.firstPage(), part.lastPage());
    const QString out = pagePartPath(cfg.SavePath, name);
    if (out.isEmpty()) {
        fail(QStringLiteral("分割文件失败。%1").arg(name));
        return;
    }

    const QString refused = outputGuard.admit(out);
    if (!refused.isEmpty()) {
        fail(QStringLiteral("分割文件失败。%1（%2）").arg(out, refused));
        return;
    }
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
