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
};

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
    /// Name the office gives the one sheet of a new workbook.
    QString newWorkbookSheetName();

private:
    struct Data;
    std::unique_ptr<Data> d;
};

/// A digest of the file's bytes, to see that a file stayed as it was; empty
/// when it cannot be read.
QByteArray fileDigest(const QString &path);

} // namespace exceltest
