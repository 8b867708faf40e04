#pragma once

#include "config/cfgpdfjoin.h"
#include "task/filetask.h"

/// The PDF join: every page of every document of "joinFiles", in list order,
/// into the one output "SaveFilePath". Each document's outcome sets the
/// result code and message ("合并文件成功。%1" 0, "合并文件失败。%1" -1), so the
/// end step carries the last one's, unless the output itself fails: nothing
/// merged, or the output not written, ends the job with -1 and says so, and
/// then no file is written. A stop is honoured between documents; what was
/// merged until then is still written.
class PdfJoinTask : public FileTask
{
    Q_OBJECT

public:
    explicit PdfJoinTask(QObject *parent = nullptr);
    ~PdfJoinTask() override;

    void work() override;

    CfgPdfJoin cfg; // the form's options at Start

private:
    void mergeWholePages();
    void finish(qint32 code, const QString &text);
    /// Why a join that merged no page wrote nothing, from the refused sources' reasons.
    static QString nothingMergedReason(const QStringList &reasons);
};
