#include "tools/pdf/pdfsplittask.h"

#include "tools/pdf/pdfsplithandle.h"
#include "util/pagelist.h"
#include "util/pathutil.h"

#include <QTreeWidgetItem>

#include <algorithm>

namespace {

// The counts come from spin boxes of 1 to 9999; a hand-made section gets the same bounds.
qint32 boundedCount(qint32 count)
{
    return qBound(1, count, 9999);
}

QString padded(qint64 value, qint32 width)
{
    return QString::number(value).rightJustified(width, QLatin1Char('0'));
}

} // namespace

PdfSplitTask::PdfSplitTask(QObject *parent)
    : FileTask(parent)
{
}

PdfSplitTask::~PdfSplitTask() = default;

QList<qint32> PdfSplitTask::parsePageList(const QString &text, qint32 n)
{
    return ::parsePageList(text, n);
}

QString PdfSplitTask::password() const
{
    return cfg.FileHasPassword ? cfg.FilePassword : QString();
}

void PdfSplitTask::report(const QString &text)
{
    message = text;
    stepMessage();
}

void PdfSplitTask::fail(const QString &text)
{
    if (m_rowFailure.isEmpty())
        m_rowFailure = text;
    report(text);
}

void PdfSplitTask::work()
{
    const QList<QTreeWidgetItem *> &rows = taskItems();
    for (int i = 0; i < cfg.splitFiles.size() && !stopped(); ++i) {
        QTreeWidgetItem *row = rows.value(i, nullptr);
        resultCode = 0;
        m_rowFailure.clear();
        stepItemBegin(row);

        m_produced.clear();
        m_source = cfg.splitFiles.at(i);
        if (cfg.WholePage) {
            if (cfg.EachPage)
                splitEachPage();
            else if (cfg.GapPage)
                splitGapPage();
            else if (cfg.SpecialPage)
                extractSpecialPages();
        } else {
            m_produced << m_source;
        }
        if (stopped())
            return;
        if (cfg.InPage)
            splitInPage();

        if (!m_rowFailure.isEmpty()) {
            resultCode = -1;
            message = m_rowFailure;
        }
        stepItemEnd(row);
    }
}

bool PdfSplitTask::openDocument(PdfSplitHandle &handle, const QString &path, qint32 &n, qint32 &width)
{
    if (handle.open(path, password()) < 0) {
        fail(QStringLiteral("打开文件失败。%1").arg(path));
        return false;
    }
    report(QStringLiteral("打开文件成功。%1").arg(path));
    n = handle.pageCount();
    width = QString::number(qMax(n, 0)).size();
    return true;
}

QString PdfSplitTask::outputPath(const QString &path, qint32 width, qint64 part, qint64 first, qint64 last,
                                 QString *name) const
{
    const QString file = fileNameOf(path);
    *name = QStringLiteral("%1.%2-%3-%4.%5")
                .arg(removeSuffix(file), padded(part, width), padded(first, width), padded(last, width),
                     fileSuffix(file));
    // Without a folder the name would land at the root of the file system.
    if (cfg.SavePath.isEmpty())
        return QString();
    return nativeSeparators(joinPath(cfg.SavePath, *name));
}

void PdfSplitTask::savePart(PdfSplitHandle &handle, qint32 width, qint64 part, qint64 first, qint64 last,
                            const QList<qint32> &pages)
{
    QString name;
    const QString out = outputPath(m_source, width, part, first, last, &name);
    if (out.isEmpty() || handle.extractPages(out, pages) < 0) {
        fail(QStringLiteral("保存文件失败。%1").arg(out.isEmpty() ? name : out));
        return;
    }
    report(QStringLiteral("保存文件成功。%1").arg(out));
    m_produced << out;
}

void PdfSplitTask::splitEachPage()
{
    PdfSplitHandle handle;
    qint32 n = 0;
    qint32 width = 1;
    if (!openDocument(handle, m_source, n, width))
        return;
    const qint64 each = boundedCount(cfg.EachCount);
    qint64 next = 0;
    qint64 part = 1;
    while (next < n) {
        if (stopped())
            break;
        const qint64 last = std::min<qint64>(next + each, n) - 1;
        QList<qint32> pages;
        for (qint64 p = next; p <= last; ++p)
            pages << qint32(p);
        savePart(handle, width, part, next + 1, last + 1, pages);
        ++part;
        next = last + 1;
    }
    handle.close();
}

void PdfSplitTask::splitGapPage()
{
    PdfSplitHandle handle;
    qint32 n = 0;
    qint32 width = 1;
    if (!openDocument(handle, m_source, n, width))
        return;
    const qint64 gap = boundedCount(cfg.GapCount);
    for (qint64 i = 1; i <= gap; ++i) {
        if (stopped())
            break;
        // A part without a page ends the way: every later one would be empty too.
        if (i - 1 >= n)
            break;
        QList<qint32> pages;
        for (qint64 p = i - 1; p < n; p += gap)
            pages << qint32(p);
        savePart(handle, width, i, i, pages.last() + 1, pages);
    }
    handle.close();
}

void PdfSplitTask::extractSpecialPages()
{
    PdfSplitHandle handle;
    qint32 n = 0;
    qint32 width = 1;
    if (!openDocument(handle, m_source, n, width))
        return;
    const QList<qint32> pages = parsePageList(cfg.SpecialStr, n);
    if (pages.isEmpty()) {
        fail(QStringLiteral("没有设置好要提取的页。"));
    } else {
        savePart(handle, width, 1, pages.first() + 1, pages.last() + 1, pages);
    }
    handle.close();
}

void PdfSplitTask::splitInPage()
{
    const qint32 horizontal = cfg.HorizontalSplit ? boundedCount(cfg.HorizontalCount) : 1;
    const qint32 vertical = cfg.VerticalSplit ? boundedCount(cfg.VerticalCount) : 1;
    for (const QString &path : qAsConst(m_produced)) {
        if (stopped())
            break;
        PdfSplitHandle handle;
        qint32 n = 0;
        qint32 width = 1;
        if (!openDocument(handle, path, n, width))
            break;
        // 64 bits: 9999 x 9999 pieces of a long document do not fit in 32.
        const qint64 pages = qint64(vertical) * qMax(n, 0) * horizontal;
        QString name;
        const QString out = outputPath(path, width, 1, 1, pages, &name);
        if (out.isEmpty() || handle.splitPages(out, horizontal, vertical) < 0)
            fail(QStringLiteral("保存文件失败。%1").arg(out.isEmpty() ? name : out));
        else
            report(QStringLiteral("保存文件成功。%1").arg(out));
        handle.close();
    }
}
