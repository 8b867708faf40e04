/*
 * For each source row, a whole-page way opens the document once, asks planPageParts for the parts
 * and writes each one through a temporary. Every part it writes is added to m_produced. The cut
 * step then reopens each produced file and writes one cut file for each. Without a whole-page way
 * the source itself is the only produced file. Every failure goes through fail(), which reports it
 * as a step and keeps only the first one of the row for the row's end message.
 */
#include "tools/pdf/pdfsplittask.h"

#include "tools/pdf/pdfsplithandle.h"
#include "util/pagelist.h"
#include "util/sourcefile.h"

#include <QFileInfo>
#include <QTreeWidgetItem>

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
    // Later failures of the same row are still reported as steps, but the row ends with the first.
    if (m_rowFailure.isEmpty())
        m_rowFailure = text;
    report(text);
}

void PdfSplitTask::work()
{
    outputGuard = OutputGuard(cfg.splitFiles);
    const QList<QTreeWidgetItem *> &rows = taskItems();
    qint32 failed = 0;
    for (int i = 0; i < cfg.splitFiles.size() && !stopped(); ++i) {
        // value() gives null when there are fewer tree items than files, so such a file is still
        // split.
        QTreeWidgetItem *row = rows.value(i, nullptr);
        // Reset for each row, so a failed row's -1 does not carry over to the next one.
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
        // A stop during the whole-page way ends the run there, without the
        // row's end step, so the row loop shared by the jobs does not fit.
        if (stopped())
            break;
        // When the whole-page way opened nothing, m_produced is empty and the cut step does
        // nothing.
        if (cfg.InPage)
            splitInPage();

        if (!m_rowFailure.isEmpty()) {
            resultCode = -1;
            message = m_rowFailure;
            ++failed;
        }
        stepItemEnd(row);
    }
    endAfterRows(failed);
}

bool PdfSplitTask::openDocument(PdfSplitHandle &handle, const QString &path, qint32 &n, qint32 &width)
{
    // The library opens by path: a pipe or a device would block it.
    const QString notAFile = QFileInfo::exists(path) ? SourceFile::problemWith(path) : QString();
    if (!notAFile.isEmpty()) {
        fail(QStringLiteral("打开文件失败。%1").arg(path) + QStringLiteral("（%1）").arg(notAFile));
        return false;
    }
    if (handle.open(path, password()) < 0) {
        const QString reason = tarnivelFailureReason(handle.openError());
        fail(QStringLiteral("打开文件失败。%1").arg(path)
             + (reason.isEmpty() ? QString() : QStringLiteral("（%1）").arg(reason)));
        return false;
    }
    report(QStringLiteral("打开文件成功。%1").arg(path));
    n = handle.pageCount();
    width = pageNumberWidth(n);
    return true;
}

void PdfSplitTask::savePart(PdfSplitHandle &handle, qint32 width, const PagePart &part)
{
    const QString name = pagePartName(m_source, width, part.number, part.firstPage(), part.lastPage());
    const QString out = pagePartPath(cfg.SavePath, name);
    // The lambda holds the handle by reference; saveOutput calls it at once, before the caller
    // closes the handle.
    if (saveOutput(out, name, [&](const QString &path) { return handle.extractPages(path, part.pages); }))
        m_produced << out;
}

bool PdfSplitTask::saveOutput(const QString &out, const QString &name,
                              const std::function<qint32(const QString &)> &write)
{
    // When no output path could be made, the part's name stands in the message instead.
    const QString failed = QStringLiteral("保存文件失败。%1").arg(out.isEmpty() ? name : out);
    if (out.isEmpty()) {
        fail(failed);
        return false;
    }
    // The library writes the temporary; the part takes its name only once
    // the library has written (and, when encrypted, opened) it whole.
    OutputFile file = output.create(out);
    if (!file.isOpen()) {
        fail(failed + QStringLiteral("（%1）").arg(file.why()));
        return false;
    }
    // The library writes to the temporary path, never to out itself.
    const qint32 result = write(file.writePath());
    if (result < 0) {
        const QString reason = tarnivelFailureReason(result);
        // A failure without a known reason gets the plain message.
        fail(reason.isEmpty() ? failed : failed + QStringLiteral("（%1）").arg(reason));
        return false;
    }
    if (!file.commit()) {
        fail(failed + QStringLiteral("（%1）").arg(file.why()));
        return false;
    }
    report(QStringLiteral("保存文件成功。%1").arg(out));
    return true;
}

void PdfSplitTask::splitEachPage()
{
    splitWholePages(PageWay::Runs, cfg.EachCount);
}

void PdfSplitTask::splitGapPage()
{
    splitWholePages(PageWay::Interleaved, cfg.GapCount);
}

void PdfSplitTask::extractSpecialPages()
{
    splitWholePages(PageWay::PageList, 1);
}

void PdfSplitTask::splitWholePages(PageWay way, qint32 count)
{
    PdfSplitHandle handle;
    qint32 n = 0;
    qint32 width = 1;
    if (!openDocument(handle, m_source, n, width))
        return;
    const QList<PagePart> parts = planPageParts(way, n, count, cfg.SpecialStr);
    // Only an empty page list is a failure; for runs and interleaved parts an empty plan writes
    // nothing and reports nothing.
    if (way == PageWay::PageList && parts.isEmpty())
        fail(QStringLiteral("没有设置好要提取的页。"));
    for (const PagePart &part : parts) {
        if (way != PageWay::PageList && stopped())
            break;
        savePart(handle, width, part);
    }
    // The document is closed before the cut step opens the parts it wrote.
    handle.close();
}

void PdfSplitTask::splitInPage()
{
    // An unticked direction means one piece in that direction.
    const qint32 horizontal = cfg.HorizontalSplit ? boundedSplitCount(cfg.HorizontalCount) : 1;
    const qint32 vertical = cfg.VerticalSplit ? boundedSplitCount(cfg.VerticalCount) : 1;
    for (const QString &path : qAsConst(m_produced)) {
        if (stopped())
            break;
        PdfSplitHandle handle;
        qint32 n = 0;
        qint32 width = 1;
        // A produced file that does not open ends the cuts for this row; the files after it are
        // not cut.
        if (!openDocument(handle, path, n, width))
            break;
        // 64 bits: 9999 x 9999 pieces of a long document do not fit in 32.
        const qint64 pages = qint64(vertical) * qMax(n, 0) * horizontal;
        // A part keeps the source's extension, or none: "scan.1-1-3" is cut
        // into "scan.1-1-3.1-1-6".
        const QString name = pagePartNameWith(path, pageSuffix(m_source), width, 1, 1, pages);
        const QString out = pagePartPath(cfg.SavePath, name);
        // The result is not needed here: saveOutput has already recorded any failure through
        // fail().
        saveOutput(out, name, [&](const QString &path) { return handle.splitPages(path, horizontal, vertical); });
        handle.close();
    }
}
