#pragma once

#include "config/cfgexceljoin.h"
#include "office/excelsheets.h"
#include "office/excelworkbook.h"
#include "office/excelworksheet.h"
#include "tools/excel/excelinstance.h"
#include "tools/excel/sparesheet.h"
#include "tools/excel/workbookoutput.h"

#include <QString>

#include <functional>

/// The Excel join's office instance, the objects it holds and the three ways
/// of joining. Objects are held by value and released by clearing them; an
/// instance still running when the worker goes is ended then, so none
/// outlives its job.
class ExcelJoinWorker : public ExcelInstance
{
public:
    /// Rows and columns a block copy placed; failed when the office could
    /// not reach or copy a range that should have been copied.
    struct CopiedBlock
    {
        qint32 rows = 0;
        qint32 columns = 0;
        bool failed = false;
    };

    ExcelJoinWorker() = default;

    /// Starts the instance and adds the output workbook, cut down to one
    /// sheet. 0 when ready, -1 when a step failed (finish still follows).
    qint32 start();
    /// Drops the spare sheet after a by-sheets join, saves the output under
    /// EntireFile (unless the start failed), closes everything and ends the
    /// instance. Runs once; a failed save is left in failure.
    void finish();

    /// Way 1: every sheet of the source becomes a sheet of the output.
    qint32 joinBySheet(const QString &path);
    /// Way 2: the used ranges go under each other on the destination sheet.
    qint32 joinByRow(const QString &path);
    /// Way 3: the used ranges go side by side on the destination sheet.
    qint32 joinByColumn(const QString &path);
    /// Copies sheet's used range, less its first a - 1 rows and b - 1
    /// columns, onto target with its top left cell at row c, column d.
    CopiedBlock copyUsedRange(const ExcelWorksheet &sheet, qint32 a, qint32 b, const ExcelWorksheet &target,
                              qint32 c, qint32 d);

    CfgExcelJoin section;
    ExcelWorkbook output;
    ExcelSheets outputSheets;
    ExcelWorksheet destination;
    bool bySheet = false;
    qint32 sheetCounter = 1;
    qint32 destRow = 1;
    qint32 destColumn = 1;

    /// How the output is put under its name: never onto a source.
    WorkbookOutput workbookOutput;

private:
    enum class Way { Rows, Columns };
    qint32 joinBlocks(const QString &path, Way way);
    /// Opens a source; null (and failure set) when it cannot be read.
    ExcelWorkbook openSource(const QString &path, ExcelSheets *sheets);
    /// Opens the source at path and hands its sheets to join (with their
    /// number from 1), first to last, then closes it; a sheet the office
    /// cannot give, or false from join, ends the walk. 0 when every sheet
    /// was handled, -1 otherwise (failure set).
    qint32 joinSheets(const QString &path, const std::function<bool(const ExcelWorksheet &, int)> &join);

    bool m_startFailed = false;
    bool m_settingsTaken = false; // the output has the first source's settings
    SpareSheet m_spare; // the destination while it is the spare of a by-sheets join
};
