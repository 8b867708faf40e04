#pragma once

#include "config/cfgexcelsplit.h"
#include "office/excelapplication.h"
#include "office/excelsheets.h"
#include "office/excelworkbooks.h"
#include "office/excelworksheet.h"

#include <QString>

/// The Excel split's office instance for one source file and the objects it
/// holds, released by clearing them; an instance still running when the
/// worker goes is ended then.
class ExcelSplitWorker
{
public:
    ExcelSplitWorker() = default;
    ~ExcelSplitWorker();
    ExcelSplitWorker(const ExcelSplitWorker &) = delete;
    ExcelSplitWorker &operator=(const ExcelSplitWorker &) = delete;

    /// Starts the instance and opens File. 0 when ready, -1 when a step
    /// failed (stop still follows).
    qint32 start();
    /// Closes every workbook and ends the instance. Runs once.
    void stop();

    CfgExcelSplit section;
    ExcelApplication application;
    ExcelWorkbooks workbooks;
    ExcelSheets sourceSheets;
    ExcelWorksheet sheet;
    QString fileName;
    QString baseName;
    QString suffix;

private:
    void nameParts();

    bool m_started = false;
    bool m_ended = false;
};
