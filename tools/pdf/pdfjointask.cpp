#include "tools/pdf/pdfjointask.h"

#include "tools/pdf/pdfmergehandle.h"
#include "util/sourcefile.h"

#include <QFileInfo>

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

QString PdfJoinTask::nothingMergedReason(const QStringList &reasons)
{
    if (reasons.isEmpty())
        return QStringLiteral("没有合并任何文件");
    // One reason shared by every source says what to mend; mixed ones are in the rows.
    const QString first = reasons.first();
    if (!first.isEmpty() && reasons.count(first) == reasons.size())
        return QStringLiteral("要合并的文件都合并失败：%1").arg(first);
    return QStringLiteral("要合并的文件都合并失败");
}

void PdfJoinTask::mergeWholePages()
{
    // The joined document replaces its target at the end: were that one of
    // the sources, the source would be lost. A target that cannot be
    // written is known before anything is merged.
    outputGuard = OutputGuard(cfg.joinFiles);
    if (outputGuard.isSource(cfg.SaveFilePath)) {
        finish(-1, QStringLiteral("合并后的新文件不能是要合并的文件。%1").arg(cfg.SaveFilePath));
        return;
    }
    OutputFile file = output.create(cfg.SaveFilePath);
    if (!file.isOpen()) {
        finish(-1, QStringLiteral("保存文件失败。%1").arg(file.errorText()));
        return;
    }
    PdfMergeHandle handle;
    if (handle.open() < 0) {
        finish(-1, QStringLiteral("创建合并文档失败。%1").arg(cfg.SaveFilePath));
        return;
    }
    const QString password = cfg.FileHasPassword ? cfg.FilePassword : QString();
    qint64 merged = 0;
    QStringList reasons; // why each refused source was refused
    const qint32 failed = forEachListedFile(cfg.joinFiles, [&](const QString &source, QTreeWidgetItem *) {
        // The library opens by path: a pipe or a device would block it.
        const QString notAFile = QFileInfo::exists(source) ? SourceFile::problemWith(source) : QString();
        const qint32 pages = notAFile.isEmpty() ? handle.mergeFile(source, password) : -1;
        if (pages < 0) {
            const QString reason = notAFile.isEmpty() ? tarnivelFailureReason(pages) : notAFile;
            reasons << reason;
            finish(-1, QStringLiteral("合并文件失败。%1").arg(source)
                           + (reason.isEmpty() ? QString() : QStringLiteral("（%1）").arg(reason)));
        } else {
            merged += pages;
            finish(0, QStringLiteral("合并文件成功。%1").arg(source));
        }
    });
    if (stopFlag.stopRequested()) {
        // A join cut short is not the document asked for: nothing is saved.
        handle.close();
        finish(1, QStringLiteral("合并已中止，没有保存文件。%1").arg(cfg.SaveFilePath));
        return;
    }
    if (merged == 0) {
        // An output without a page is no document: nothing is written.
        handle.close();
        finish(-1, QStringLiteral("没有可合并的页，未保存文件。%1（%2）").arg(cfg.SaveFilePath, nothingMergedReason(reasons)));
        return;
    }
    const qint32 saved = handle.save(file.writePath());
    if (saved < 0) {
        const QString reason = tarnivelFailureReason(saved);
        finish(-1, QStringLiteral("保存文件失败。%1").arg(cfg.SaveFilePath)
                       + (reason.isEmpty() ? QString() : QStringLiteral("（%1）").arg(reason)));
        return;
    }
    if (!file.commit()) {
        finish(-1, QStringLiteral("保存文件失败。%1").arg(file.errorText()));
        return;
    }
    endAfterRows(failed);
}
