#pragma once

#include "config/cfgexceljoin.h"
#include "task/filetask.h"
#include "tools/excel/exceljoinworker.h"

/// The Excel join job: joins the workbooks of its rows, in list order, into
/// one new workbook saved as EntireFile, sheet by sheet, downwards or side
/// by side, in one hidden office instance. A source that cannot be joined
/// ends its row in error and the job goes on; the joined workbook appears
/// under its name only when saved whole, and never in place of a source.
/// A row some of whose formulas came in as their results only says how many.
/// The end step is negative when the output was not saved or a row failed;
/// when the save fails, every row joined until then ends again, in error,
/// with the save's reason, since nothing of it reached a file.
class ExcelJoinTask : public FileTask
{
    Q_OBJECT

public:
    explicit ExcelJoinTask(QObject *parent = nullptr);
    ~ExcelJoinTask() override;

    void run() override;
    /// The whole join inside the instance.
    virtual void doWork();
    /// Joins one source in the chosen way: 0 when handled to its last
    /// sheet, -1 when it stopped early.
    virtual qint32 joinFile(const QString &path);

    CfgExcelJoin cfg;

private:
    bool refuseOutput();

    ExcelJoinWorker worker;
};
