#pragma once

#include "office/officetestsupport.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

// Workbook fixtures and read-back for the Excel tool tests, through one
// office instance of the test's own.

namespace exceltest {

/// What a sheet holds: its name, where its used range starts, and the texts
/// of the used range's cells row by row ("" for an empty cell, whole numbers
/// without a fraction).
struct SheetContent
{
    QString name;
    int top = 0;
    int left = 0;
    QList<QStringList> rows;
    bool visible = true;
    bool veryHidden = false;
};

/// A defined name: what it refers to ("$S1.$A$1", "$S2.$A$1:.$B$3") and the
/// sheet it belongs to, empty for one of the whole workbook.
struct NameFixture
{
    QString name;
    QString range;
    QString sheet;
};

/// A workbook fixture with the settings its values depend on. Cells as in
/// SheetFixture, and "d:YYYY-MM-DD" a date shown as YYYY-MM-DD; formulas in
/// OpenFormula notation ("=[.A1]*2", "=SUM([S1.A1:S3.A1])", "=Name+1"), and
/// "{4,1}=[.A1:.A4]*2" an array formula over 4 rows and 1 column (its other
/// cells "" in the fixture). A formula may carry, after a tab, the result
/// stored with it, as another office would have saved it ("=PMT(0;10;-100)\t10.5");
/// the office keeps a stored result as it reads it.
struct BookFixture
{
    QList<SheetFixture> sheets;
    QStringList hidden; // names of hidden sheets
    bool date1904 = false;
    QList<NameFixture> names;
};
bool writeBookFixture(const QString &path, const BookFixture &book);

/// A column of texts, one cell per row: rows({"a", "", "c"}).
QList<QStringList> column(const QStringList &cells);
/// Cells "<prefix>r<row>c<column>" for rows first to last and columns 1 to columns.
QList<QStringList> grid(const QString &prefix, int first, int last, int columns);

class WorkbookProbe
{
public:
    WorkbookProbe();
    ~WorkbookProbe();
    WorkbookProbe(const WorkbookProbe &) = delete;
    WorkbookProbe &operator=(const WorkbookProbe &) = delete;

    /// Starts the probe's office instance; false (error set) when it cannot.
    bool start(QString *error);
    void stop();

    /// Writes a workbook of these sheets at path, in the format of its extension.
    bool makeWorkbook(const QString &path, const QList<SheetFixture> &sheets);
    /// The sheets of the workbook at path, in order; empty when it cannot be read.
    QList<SheetContent> read(const QString &path);
    /// Writes a workbook of the fixture at path, in the format of its extension.
    bool makeBook(const QString &path, const BookFixture &book);
    /// As read, but each cell as it shows (dates as dates), with each
    /// sheet's visibility.
    QList<SheetContent> readShown(const QString &path);
    /// The formula of a cell ("Sheet!B3" style: sheet name and A1 address).
    QString formulaAt(const QString &path, const QString &sheet, const QString &cell);
    /// Whether the workbook counts dates from 1904; false too when unreadable.
    bool date1904(const QString &path);
    /// Name the office gives the one sheet of a new workbook.
    QString newWorkbookSheetName();

private:
    bool saveFlatAs(const QString &flat, const QString &path);
    QList<SheetContent> readCells(const QString &path, bool shown);

    struct Data;
    std::unique_ptr<Data> d;
};

/// A digest of the file's bytes, to see that a file stayed as it was; empty
/// when it cannot be read.
QByteArray fileDigest(const QString &path);

} // namespace exceltest
