#pragma once

#include "config/cfgexcelsplit.h"
#include "office/excelsheets.h"
#include "office/excelworkbook.h"
#include "office/excelworksheet.h"
#include "tools/excel/cellrect.h"
#include "tools/excel/excelinstance.h"
#include "tools/excel/excelsplitplan.h"
#include "tools/excel/workbookoutput.h"

#include <QString>
#include <QVector>

#include <functional>

/// The Excel split's office instance for one source file, the objects it
/// holds and the five ways of splitting, released by clearing them; an
/// instance still running when the worker goes is ended then.
class ExcelSplitWorker : public ExcelInstance
{
public:
    ExcelSplitWorker() = default;

    /// Starts the instance and opens File. 0 when ready, -1 when a step
    /// failed (stop still follows).
    qint32 start();
    /// Closes every workbook and ends the instance. Runs once.
    void stop();
    /// Closes the source once its split is done.
    void closeSource();

    // The ways; each gives 0 when it walked every sheet, -1 when a sheet or
    // a new workbook was missing. Parts that fail are left in failure.
    qint32 splitBySheets();
    qint32 splitByRows();
    qint32 splitByEmptyRows();
    qint32 splitByColumns();
    qint32 splitByEmptyColumns();

    /// The sheet's used range; empty when the office cannot give it.
    CellRect usedRect(const ExcelWorksheet &sheet) const;
    bool isRowEmpty(const ExcelWorksheet &sheet, qint32 row, qint32 firstColumn, qint32 lastColumn) const;
    bool isColumnEmpty(const ExcelWorksheet &sheet, qint32 column, qint32 firstRow, qint32 lastRow) const;
    /// Writes the cells of rect of the sheet in hand, moved to A1, into a new
    /// workbook saved as path. 0 when written.
    qint32 writePart(const CellRect &rect, const QString &path);
    /// The copies count the formulas they replace by results in formulasReplaced.
    bool copyRect(const ExcelWorksheet &from, const CellRect &rect, const ExcelWorksheet &target,
                  const CellRect &targetRect);
    /// Puts a copy of sheet, under its name, in the place of target.
    bool copySheet(const ExcelWorksheet &from, ExcelWorksheet &target);

    CfgExcelSplit section;
    ExcelWorkbook source;
    ExcelSheets sourceSheets;
    ExcelWorksheet sheet;
    QString fileName;
    QString baseName;
    QString suffix;

    /// How parts are put under their names: never onto a source.
    WorkbookOutput workbookOutput;

private:
    enum class Way { Rows, Columns };
    qint32 splitFixed(Way way);
    qint32 splitAtEmpty(Way way);
    /// Writes a part, named with tag and a number counted across the whole
    /// source, for each run of lines that runsOf gives for a sheet's used range.
    qint32 splitIntoRuns(Way way, const QString &tag, const std::function<QVector<LineSpan>(const CellRect &)> &runsOf);
    /// Holds the source's sheets in `sheet` one after another, first to
    /// last, while visit(their number from 1) runs; a sheet the office cannot
    /// give, or false from visit, ends the walk. 0 when every sheet was
    /// visited, -1 otherwise (failure set).
    qint32 forEachSheet(const std::function<bool(int)> &visit);
    /// Which lines (rows or columns) of r hold no value, first line first.
    QVector<bool> emptyLines(const CellRect &r, Way way) const;
    /// The source's sheet count; -1 (failure set) when the office cannot give it.
    int sheetCount();
    QString partPath(const QString &sheetName, const QString &tag, qint32 number) const;
    QString groupPath(const QString &lastSheetName) const;
    bool saveWorkbook(ExcelWorkbook &book, const QString &path);
    void nameParts();
};
