// Formula cells of an .ods content part written without a style of their
// own get their column's default style named, and nothing else changes.

#include "office/odsformulastyles.h"

#include <QtTest>

// Drives OdsFormulaStyles::withOwnStyles from one data table. Each row pairs a content fragment
// with the exact bytes the call must return for it.
class TestOdsFormulaStyles : public QObject
{
    Q_OBJECT

private slots:
    void ownStyles_data();
    void ownStyles();
};

namespace {

// Wraps column declarations and rows in one table element, so each case spells out only its cells.
// The name attribute is fixed, so two calls joined make two tables of the same name.
QByteArray table(const QByteArray &columns, const QByteArray &rows)
{
    return "<table:table table:name=\"Date\">" + columns + rows + "</table:table>";
}

} // namespace

void TestOdsFormulaStyles::ownStyles_data()
{
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<QByteArray>("expected"); // empty: nothing changes

    // The column layout most cases share. Column 1 defaults to ce1, columns 2 and 3 (repeated
    // twice) default to ce7, and the next 1000 columns name no default cell style.
    const QByteArray columns = "<table:table-column table:style-name=\"co1\" table:default-cell-style-name=\"ce1\"/>"
                               "<table:table-column table:style-name=\"co2\" table:number-columns-repeated=\"2\" "
                               "table:default-cell-style-name=\"ce7\"/>"
                               "<table:table-column table:style-name=\"co2\" table:number-columns-repeated=\"1000\"/>";
    // The tail of a formula cell. Each case writes the opening of the cell itself, so it can put a
    // style-name attribute in front of this tail or leave it out.
    const QByteArray formula = "table:formula=\"of:=COM.MICROSOFT.WORKDAY.INTL([.C20];123;17)\" office:value-type=\"float\" "
                               "office:value=\"41577\"><text:p>41577</text:p></table:table-cell>";
    // The formula cell is the row's first cell, so it lies in column 1 and takes ce1.
    QTest::newRow("a formula in the first column")
        << table(columns, "<table:table-row><table:table-cell " + formula + "</table:table-row>")
        << table(columns, "<table:table-row><table:table-cell table:style-name=\"ce1\" " + formula + "</table:table-row>");
    // Columns are counted across every kind of cell. The repeated empty cell takes column 1 and
    // the covered cell takes column 2, so the formula lands in column 3 and takes ce7.
    QTest::newRow("past repeated cells and a covered one")
        << table(columns, "<table:table-row><table:table-cell table:number-columns-repeated=\"1\"/><table:covered-table-cell/>"
                          "<table:table-cell " + formula + "</table:table-row>")
        << table(columns, "<table:table-row><table:table-cell table:number-columns-repeated=\"1\"/><table:covered-table-cell/>"
                          "<table:table-cell table:style-name=\"ce7\" " + formula + "</table:table-row>");
    // The first row's two cells move the count to column 3. The second row must start again at
    // column 1, so the formula takes ce1, not ce7.
    QTest::newRow("a new row starts at the first column")
        << table(columns, "<table:table-row><table:table-cell/><table:table-cell/></table:table-row>"
                          "<table:table-row><table:table-cell " + formula + "</table:table-row>")
        << table(columns, "<table:table-row><table:table-cell/><table:table-cell/></table:table-row>"
                          "<table:table-row><table:table-cell table:style-name=\"ce1\" " + formula + "</table:table-row>");
    // Three repeated cells fill columns 1 to 3. The formula lands in column 4, whose declaration
    // names no default style, so the expected result is no change.
    QTest::newRow("a column without a default style")
        << table(columns, "<table:table-row><table:table-cell table:number-columns-repeated=\"3\"/><table:table-cell " + formula
                                  + "</table:table-row>")
        << QByteArray();
    QTest::newRow("a formula cell with a style of its own")
        << table(columns, "<table:table-row><table:table-cell table:style-name=\"ce4\" " + formula + "</table:table-row>")
        << QByteArray();
    QTest::newRow("a value cell")
        << table(columns, "<table:table-row><table:table-cell office:value-type=\"float\" office:value=\"1\"/></table:table-row>")
        << QByteArray();
    // The row names a default style of its own, and the expected result is no change. So the
    // column default is not written over a row default.
    QTest::newRow("a row with a default style of its own")
        << table(columns, "<table:table-row table:default-cell-style-name=\"ce3\"><table:table-cell " + formula + "</table:table-row>")
        << QByteArray();
    // The first table declares the shared columns and has no rows. The second declares one column
    // with ce9, and its formula takes ce9, so columns are counted anew for each table.
    QTest::newRow("the second table's own columns")
        << table(columns, QByteArray()) + table("<table:table-column table:default-cell-style-name=\"ce9\"/>",
                                                "<table:table-row><table:table-cell " + formula + "</table:table-row>")
        << table(columns, QByteArray()) + table("<table:table-column table:default-cell-style-name=\"ce9\"/>",
                                                "<table:table-row><table:table-cell table:style-name=\"ce9\" " + formula
                                                        + "</table:table-row>");
}

void TestOdsFormulaStyles::ownStyles()
{
    QFETCH(QByteArray, xml);
    QFETCH(QByteArray, expected);
    QCOMPARE(OdsFormulaStyles::withOwnStyles(xml), expected);
}

QTEST_APPLESS_MAIN(TestOdsFormulaStyles)
#include "tst_odsformulastyles.moc"
