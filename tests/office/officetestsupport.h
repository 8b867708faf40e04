#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// Fixtures and checks for the office tests. Fixtures are flat ODF files that
// the tests write as text; the tests turn them into .xlsx, .docx and the
// like through the layer itself.

/// One sheet of a workbook fixture: rows of cells; "" is an empty cell, a
/// number is a value, "=…" a formula in the office's syntax, else a text.
struct SheetFixture
{
    QString name;
    QList<QStringList> rows;
    int firstRow = 1;    // where rows[0] lands
    int firstColumn = 1; // where each row's first cell lands
};

bool writeFlatWorkbook(const QString &path, const QList<SheetFixture> &sheets);
/// The flat ODF rows of one sheet, each cell made by cellXml.
QString sheetRowsXml(const SheetFixture &sheet, const std::function<QString(const QString &)> &cellXml);
/// A flat text document: styles (automatic and master style elements, as
/// they stand in the file) and the body text's XML.
bool writeFlatText(const QString &path, const QString &styles, const QString &text);
/// A text document with one marker paragraph per page, each page after the
/// first starting with a hard page break.
bool writeFlatDocument(const QString &path, const QStringList &pageMarkers);

/// One entry of a zip file (an ODF or OOXML package); empty when missing.
QByteArray zipEntry(const QString &zipPath, const QString &entry);
/// The markers of the list in the order they appear in the document's text
/// (.odt content or .docx body).
QStringList markersInDocument(const QString &path, const QStringList &markers);

/// Office processes that are children of this test.
QList<qint64> officeChildren();

/// Collects the lines written to the Qt message log while it lives.
class LogCapture
{
public:
    LogCapture();
    ~LogCapture();
    QStringList lines() const;
    int indexOf(const QString &start) const;
};
