#pragma once

#include "config/cfgexceljoin.h"
#include "office/excelapplication.h"
#include "office/excelsheets.h"
#include "office/excelworkbook.h"
#include "office/excelworkbooks.h"
#include "office/excelworksheet.h"

/// The Excel join's office instance and the objects it holds. Objects are
/// held by value and released by clearing them; an instance still running
/// when the worker goes is ended then, so none outlives its job.
class ExcelJoinWorker
{
public:
    ExcelJoinWorker() = default;
    ~ExcelJoinWorker();
    ExcelJoinWorker(const ExcelJoinWorker &) = delete;
    ExcelJoinWorker &operator=(const ExcelJoinWorker &) = delete;

    /// Starts the instance and adds the output workbook, cut down to one
    /// sheet. 0 when ready, -1 when a step failed (finish still follows).
    qint32 start();
    /// Drops the spare sheet after a by-sheets join, saves the output under
    /// EntireFile, closes everything and ends the instance. Runs once.
    void finish();

    CfgExcelJoin section;
    ExcelApplication application;
    ExcelWorkbooks workbooks;
    ExcelWorkbook output;
    ExcelSheets outputSheets;
    ExcelWorksheet destination;
    bool bySheet = false;
    qint32 sheetCounter = 1;
    qint32 destRow = 1;
    qint32 destColumn = 1;

private:
    void endInstance();

    bool m_started = false;
    bool m_ended = false;
};
