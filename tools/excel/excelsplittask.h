#pragma once

#include "config/cfgexcelsplit.h"
#include "task/filetask.h"
#include "tools/excel/workbookoutput.h"

/// The Excel split job: for each row, in its own hidden office instance,
/// writes the source's parts into the folder Path in every way the section
/// enables (sheets, rows, empty rows, columns, empty columns). A row whose
/// source cannot be opened or one of whose parts cannot be written ends in
/// error; the job goes on with the next row. A row whose parts hold some of
/// the source's formulas as their results only says how many. The end step
/// is negative when a row failed or the folder is missing.
class ExcelSplitTask : public FileTask
{
    Q_OBJECT

public:
    explicit ExcelSplitTask(QObject *parent = nullptr);
    ~ExcelSplitTask() override;

    void run() override;
    /// Splits the source named by the section's File.
    virtual void doWork();

    CfgExcelSplit cfg;

private:
    bool refuseFolder();

    WorkbookOutput m_workbookOutput;
};
