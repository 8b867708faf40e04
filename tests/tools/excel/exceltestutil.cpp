/*
 * Builds spreadsheet fixtures for the Excel tool tests and reads finished workbooks back. A
 * fixture is first written as flat OpenDocument spreadsheet XML (a .fods file) in the probe's
 * temporary folder, with bookCellXml encoding the cells and namesXml the defined names.
 * WorkbookProbe then opens that file in its own office instance and saves it under the target
 * path, so the target's extension picks the format. start must run before any make or read call:
 * it enters a COM apartment, creates the application and takes the workbooks collection that every
 * later call opens files through. stop, which the destructor also runs, releases these in the
 * reverse order.
 */
#include "exceltestutil.h"

#include "office/comapartmentguard.h"
#include "office/excelapplication.h"
#include "office/excelrange.h"
#include "office/excelsheets.h"
#include "office/excelworkbook.h"
#include "office/excelworkbooks.h"
#include "office/excelworksheet.h"
#include "tools/excel/a1address.h"

#include <QCryptographicHash>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace exceltest {

// Private state behind WorkbookProbe, kept out of the header and reached through d.
struct WorkbookProbe::Data
{
    // Holds the intermediate .fods files; QTemporaryDir removes the folder and its contents when
    // the probe is destroyed.
    QTemporaryDir dir;
    // Created first in start and reset last in stop, so the application and workbooks handles live
    // only inside the apartment.
    std::unique_ptr<ComApartmentGuard> guard;
    ExcelApplication app;
    ExcelWorkbooks books;
    // Incremented before use, so the first intermediate file is fixture1.fods and later
    // makeWorkbook or makeBook calls never overwrite an earlier one.
    int made = 0;
};

// Wraps each text in a one-cell row; an empty list gives no rows.
QList<QStringList> column(const QStringList &cells)
{
    QList<QStringList> rows;
    for (const QString &c : cells)
        rows.append(QStringList{c});
    return rows;
}

// For example, grid("a", 1, 2, 2) gives {{"ar1c1", "ar1c2"}, {"ar2c1", "ar2c2"}}. With last below
// first the result is empty.
QList<QStringList> grid(const QString &prefix, int first, int last, int columns)
{
    QList<QStringList> rows;
    for (int r = first; r <= last; ++r) {
        QStringList row;
        for (int c = 1; c <= columns; ++c)
            row << QStringLiteral("%1r%2c%3").arg(prefix).arg(r).arg(c);
        rows.append(row);
    }
    return rows;
}

namespace {

// Turns one fixture text into a table:table-cell element. The cases are tested in order: empty,
// "d:" date, formula with a tab-separated stored result, plain formula, "{r,c}=" array formula,
// number, and finally string. The formula cases must come before the number test, or a formula
// would end up as a string cell.
QString bookCellXml(const QString &value)
{
    if (value.isEmpty())
        return QStringLiteral("<table:table-cell/>");
    // "d:2000-01-01" becomes office:date-value="2000-01-01" with the ceDate style, which
    // writeBookFixture declares as a year-month-day format.
    if (value.startsWith(QLatin1String("d:")))
        return QStringLiteral("<table:table-cell table:style-name=\"ceDate\" office:value-type=\"date\" "
                              "office:date-value=\"%1\"/>").arg(value.mid(2));
    // "=PMT(0;10;-100)\t10.5" splits into the formula "=PMT(0;10;-100)" and "10.5". section(…, 1)
    // keeps everything after the first tab. Because 10.5 parses as a number, the cell stores it as
    // a float result; a stored text that does not parse is kept as an escaped string result.
    if (value.startsWith(QLatin1Char('=')) && value.contains(QLatin1Char('\t'))) {
        const QString formula = value.section(QLatin1Char('\t'), 0, 0);
        const QString stored = value.section(QLatin1Char('\t'), 1);
        bool number = false;
        stored.toDouble(&number);
        const QString result = number ? QStringLiteral("office:value-type=\"float\" office:value=\"%1\"").arg(stored)
                                      : QStringLiteral("office:value-type=\"string\" office:string-value=\"%1\"")
                                            .arg(stored.toHtmlEscaped());
        // The formula keeps its leading "=" behind the "of:" prefix; the XML escaping covers
        // quotes and angle brackets in references.
        return QStringLiteral("<table:table-cell table:formula=\"of:%1\" %2/>").arg(formula.toHtmlEscaped(), result);
    }
    if (value.startsWith(QLatin1Char('=')))
        return QStringLiteral("<table:table-cell table:formula=\"of:%1\"/>").arg(value.toHtmlEscaped());
    // "{rows,columns}=…": an array formula over that many cells from here.
    static const QRegularExpression array(QStringLiteral("^\\{(\\d+),(\\d+)\\}(=.*)$"));
    // "{4,1}=[.A1:.A4]*2" gives capture 1 "4" (rows), capture 2 "1" (columns) and capture 3
    // "=[.A1:.A4]*2" (the formula).
    const QRegularExpressionMatch m = array.match(value);
    if (m.hasMatch())
        return QStringLiteral("<table:table-cell table:formula=\"of:%1\" table:number-matrix-rows-spanned=\"%2\" "
                              "table:number-matrix-columns-spanned=\"%3\"/>")
            .arg(m.captured(3).toHtmlEscaped(), m.captured(1), m.captured(2));
    bool number = false;
    value.toDouble(&number);
    if (number)
        return QStringLiteral("<table:table-cell office:value-type=\"float\" office:value=\"%1\"/>").arg(value);
    return QStringLiteral("<table:table-cell office:value-type=\"string\"><text:p>%1</text:p></table:table-cell>")
        .arg(value.toHtmlEscaped());
}

// A whole number reads without ".0", as the fixtures write it.
QString valueText(const QVariant &v)
{
    // A Double equal to its truncation to qint64, such as 3.0, prints as "3". A value like 3.5, or
    // any non-Double, goes through toString.
    if (v.type() == QVariant::Double && v.toDouble() == double(qint64(v.toDouble())))
        return QString::number(qint64(v.toDouble()));
    return v.toString();
}

// The names of the workbook (sheet empty) or of one sheet.
QString namesXml(const QList<NameFixture> &names, const QString &sheet, const QString &base)
{
    QString xml;
    for (const NameFixture &n : names) {
        // An empty sheet argument therefore selects exactly the workbook-level names, whose sheet
        // field is empty.
        if (n.sheet != sheet)
            continue;
        // "=…" is an expression rather than a range.
        const bool expression = n.range.startsWith(QLatin1Char('='));
        // For {"N", "$S1.$A$1", ""} with base "S1", this writes <table:named-range table:name="N"
        // table:base-cell-address="$S1.$A$1" table:cell-range-address="$S1.$A$1"/>. A range of
        // "=A+1" instead gives a named-expression with table:expression="A+1".
        xml += QStringLiteral("<table:%1 table:name=\"%2\" table:base-cell-address=\"$%3.$A$1\" table:%4=\"%5\"/>")
                   .arg(expression ? QStringLiteral("named-expression") : QStringLiteral("named-range"),
                        n.name.toHtmlEscaped(), base.toHtmlEscaped(),
                        expression ? QStringLiteral("expression") : QStringLiteral("cell-range-address"),
                        (expression ? n.range.mid(1) : n.range).toHtmlEscaped());
    }
    // When no name matches, the result is an empty string rather than an empty wrapper element.
    return xml.isEmpty() ? xml : QStringLiteral("<table:named-expressions>%1</table:named-expressions>").arg(xml);
}

} // namespace

// Returns false when the file cannot be opened for writing or the write fails; an existing file is
// truncated.
bool writeBookFixture(const QString &path, const BookFixture &book)
{
    // The automatic styles declare the date cell style used by "d:" cells, plus two table styles
    // whose display property shows or hides a sheet.
    QString xml = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<office:document xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
        "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" "
        "xmlns:number=\"urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0\" "
        "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
        "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
        "xmlns:of=\"urn:oasis:names:tc:opendocument:xmlns:of:1.2\" "
        "office:version=\"1.2\" office:mimetype=\"application/vnd.oasis.opendocument.spreadsheet\">"
        "<office:automatic-styles>"
        "<number:date-style style:name=\"nDate\"><number:year number:style=\"long\"/><number:text>-</number:text>"
        "<number:month number:style=\"long\"/><number:text>-</number:text><number:day number:style=\"long\"/>"
        "</number:date-style>"
        "<style:style style:name=\"ceDate\" style:family=\"table-cell\" style:data-style-name=\"nDate\"/>"
        "<style:style style:name=\"taShown\" style:family=\"table\"><style:table-properties table:display=\"true\"/></style:style>"
        "<style:style style:name=\"taHidden\" style:family=\"table\"><style:table-properties table:display=\"false\"/></style:style>"
        "</office:automatic-styles>"
        "<office:body><office:spreadsheet>");
    // The 1904 date system is expressed as the null date of the calculation settings, placed ahead
    // of the tables.
    if (book.date1904)
        xml += QStringLiteral("<table:calculation-settings><table:null-date table:date-value=\"1904-01-01\"/>"
                              "</table:calculation-settings>");
    for (const SheetFixture &sheet : book.sheets) {
        // A sheet whose name is listed in book.hidden gets the taHidden style; every other sheet
        // gets taShown.
        xml += QStringLiteral("<table:table table:name=\"%1\" table:style-name=\"%2\">")
                   .arg(sheet.name.toHtmlEscaped(),
                        book.hidden.contains(sheet.name) ? QStringLiteral("taHidden") : QStringLiteral("taShown"));
        xml += sheetRowsXml(sheet, bookCellXml);
        // Sheet-level names are written inside their own table and use that sheet as their base
        // cell.
        xml += namesXml(book.names, sheet.name, sheet.name);
        xml += QStringLiteral("</table:table>");
    }
    // Workbook-level names follow all tables and are based on the first sheet. With no sheets,
    // value(0) gives an empty name.
    xml += namesXml(book.names, QString(), book.sheets.value(0).name);
    xml += QStringLiteral("</office:spreadsheet></office:body></office:document>\n");
    QFile f(path);
    // write returns -1 on failure, so only a failed open or a failed write yields false.
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(xml.toUtf8()) >= 0;
}

// Only allocates the private state; no office runs until start.
WorkbookProbe::WorkbookProbe()
    : d(std::make_unique<Data>())
{
}

WorkbookProbe::~WorkbookProbe()
{
    // A probe destroyed without a call to stop still quits its office here.
    stop();
}

bool WorkbookProbe::start(QString *error)
{
    // The guard comes first so the application is created inside the apartment. If a later step
    // fails, the guard stays in place until stop.
    d->guard = std::make_unique<ComApartmentGuard>();
    d->app = ExcelApplication::create(error);
    if (d->app.isNull())
        return false;
    d->books = d->app.workbooks();
    // False when the application started but its workbooks collection could not be obtained.
    return !d->books.isNull();
}

void WorkbookProbe::stop()
{
    // Clears the workbooks handle before quitting the application, and the application before the
    // guard. On a second call the application is already null, so only the clears run.
    d->books.clear();
    if (!d->app.isNull())
        d->app.quit();
    d->app.clear();
    d->guard.reset();
}

bool WorkbookProbe::makeWorkbook(const QString &path, const QList<SheetFixture> &sheets)
{
    const QString flat = d->dir.filePath(QStringLiteral("fixture%1.fods").arg(++d->made));
    // The save step runs only when the flat file was written.
    return writeFlatWorkbook(flat, sheets) && saveFlatAs(flat, path);
}

bool WorkbookProbe::saveFlatAs(const QString &flat, const QString &path)
{
    // The workbook is closed whether or not saveAs succeeded, and the save result is returned.
    ExcelWorkbook book = d->books.open(flat);
    if (book.isNull())
        return false;
    const bool saved = book.saveAs(path);
    book.close();
    return saved;
}

bool WorkbookProbe::makeBook(const QString &path, const BookFixture &fixture)
{
    const QString flat = d->dir.filePath(QStringLiteral("fixture%1.fods").arg(++d->made));
    // Uses the same counter as makeWorkbook, so intermediate file names from the two calls never
    // clash.
    return writeBookFixture(flat, fixture) && saveFlatAs(flat, path);
}

QList<SheetContent> WorkbookProbe::read(const QString &path)
{
    return readCells(path, false);
}

QList<SheetContent> WorkbookProbe::readShown(const QString &path)
{
    return readCells(path, true);
}

// Sheets are numbered from 1 in the office collection. For each sheet, the used range supplies the
// top-left corner and the size. An unopenable file gives an empty list.
QList<SheetContent> WorkbookProbe::readCells(const QString &path, bool shown)
{
    QList<SheetContent> content;
    ExcelWorkbook book = d->books.open(path);
    if (book.isNull())
        return content;
    ExcelSheets sheets = book.worksheets();
    for (int i = 1; i <= sheets.count(); ++i) {
        ExcelWorksheet sheet = sheets.item(i);
        SheetContent s;
        s.name = sheet.name();
        // Visibility is filled only in shown mode; otherwise the fields keep their defaults,
        // visible true and veryHidden false.
        if (shown) {
            s.visible = sheet.visible();
            s.veryHidden = sheet.veryHidden();
        }
        const ExcelRange used = sheet.usedRange();
        s.top = used.row();
        s.left = used.column();
        for (int r = 0; r < used.rowCount(); ++r) {
            QStringList row;
            for (int c = 0; c < used.columnCount(); ++c) {
                // Each address is rebuilt from the corner. With a used range starting at B3 (top
                // 3, left 2), r = 0 and c = 1 fetch cellAddress(3, 3), that is "C3".
                const ExcelRange cell = sheet.range(cellAddress(s.top + r, s.left + c));
                // Shown mode takes the displayed text, so dates appear as formatted; otherwise the
                // raw value goes through valueText.
                row << (shown ? cell.text() : valueText(cell.value()));
            }
            s.rows.append(row);
        }
        content.append(s);
    }
    book.close();
    return content;
}

QString WorkbookProbe::formulaAt(const QString &path, const QString &sheetName, const QString &cell)
{
    QString formula;
    ExcelWorkbook book = d->books.open(path);
    if (book.isNull())
        return formula;
    ExcelSheets sheets = book.worksheets();
    // Gives an empty string when the file cannot be opened or no sheet has that name.
    for (int i = 1; i <= sheets.count(); ++i) {
        ExcelWorksheet sheet = sheets.item(i);
        if (sheet.name() == sheetName)
            formula = sheet.range(cell).formula();
    }
    book.close();
    return formula;
}

bool WorkbookProbe::date1904(const QString &path)
{
    ExcelWorkbook book = d->books.open(path);
    // False when the workbook cannot be opened as well as when it uses the 1900 system.
    const bool is1904 = !book.isNull() && book.date1904();
    book.close();
    return is1904;
}

QString WorkbookProbe::newWorkbookSheetName()
{
    // Adds a blank workbook only to read the name of its first sheet, then closes it.
    ExcelWorkbook book = d->books.add();
    const QString name = book.worksheets().item(1).name();
    book.close();
    return name;
}

QByteArray fileDigest(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // SHA-1 of the whole file. An unreadable file gives an empty array, while an empty but
    // readable file gives the non-empty hash of no bytes.
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1);
}

} // namespace exceltest
