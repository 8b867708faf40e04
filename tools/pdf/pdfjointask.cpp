#include "tools/pdf/pdfjointask.h"

#include "tools/pdf/pdfmergehandle.h"

PdfJoinTask::PdfJoinTask(QObject *parent)
    : FileTask(parent)
{
}

PdfJoinTask::~PdfJoinTask() = default;

void PdfJoinTask::work()
{
    if (cfg.WholePage)
        mergeWholePages();
}

void PdfJoinTask::finish(qint32 code, const QString &text)
{
    resultCode = code;
    message = text;
    stepMessage();
}

void PdfJoinTask::mergeWholePages()
{
    PdfMergeHandle handle;
    if (handle.open() < 0) {
        finish(-1, QStringLiteral("创建合并文档失败。%1").arg(cfg.SaveFilePath));
        return;
    }
    const QString password = cfg.FileHasPassword ? cfg.FilePassword : QString();
    qint64 merged = 0;
    forEachListedFile(cfg.joinFiles, [&](const QString &source, QTreeWidgetItem *) {
        const qint32 pages = handle.mergeFile(source, password);
        if (pages < 0) {
            finish(-1, QStringLiteral("合并文件失败。%1").arg(source));
        } else {
            merged += pages;
            finish(0, QStringLiteral("合并文件成功。%1").arg(source));
        }
    });
    if (merged == 0) {
        // An output without a page is no document: nothing is written.
        handle.close();
        finish(-1, QStringLiteral("没有可合并的页，未保存文件。%1").arg(cfg.SaveFilePath));
        return;
    }
    if (handle.save(cfg.SaveFilePath) < 0)
        finish(-1, QStringLiteral("保存文件失败。%1").arg(cfg.SaveFilePath));
}
