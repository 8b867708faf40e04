// Number cells of an .xlsx sheet part that the office wrote with fifteen
// digits get the document's exact values back, and nothing else changes.

#include "office/ooxmlnumbers.h"

#include <QtTest>

using Exact = QHash<quint64, double>;
// Registering the hash type lets it serve as a QTest data column; without this, addColumn<Exact>
// would not compile.
Q_DECLARE_METATYPE(Exact)

class TestOoxmlNumbers : public QObject
{
    Q_OBJECT

private slots:
    void exactValues_data();
    void exactValues();
    void sheetPartsInWorkbookOrder();
};

void TestOoxmlNumbers::exactValues_data()
{
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<Exact>("exact");
    QTest::addColumn<QByteArray>("expected"); // empty: nothing changes

    // Keys take a zero-based column and row, so G3 is key(6, 2), H3 is key(7, 2) and AA10 is
    // key(26, 9) (A through Z are 0 to 25).
    const quint64 g3 = OoxmlNumbers::key(6, 2);
    const double seconds10 = 21916.000115740742; // 1960-01-01 00:00:10
    // The written text keeps fifteen significant digits and drops the exact value's last two,
    // which the output puts back.
    QTest::newRow("a time of day rounded to fifteen digits")
        << QByteArray("<row r=\"3\"><c r=\"G3\" s=\"3\" t=\"n\"><v>21916.0001157407</v></c></row>") << Exact{{g3, seconds10}}
        << QByteArray("<row r=\"3\"><c r=\"G3\" s=\"3\" t=\"n\"><v>21916.000115740742</v></c></row>");
    // A cell with no t attribute is still taken as a number.
    QTest::newRow("a formula's result, no type written")
        << QByteArray("<c r=\"G3\"><f>A1/3</f><v>0.333333333333333</v></c>") << Exact{{g3, 1.0 / 3}}
        << QByteArray("<c r=\"G3\"><f>A1/3</f><v>0.3333333333333333</v></c>");
    // The written text already reads back as 0.5, so there is nothing to rewrite.
    QTest::newRow("written exactly") << QByteArray("<c r=\"G3\" t=\"n\"><v>0.5</v></c>") << Exact{{g3, 0.5}} << QByteArray();
    // The known value for G3 does not agree with what is written, so the written text is kept.
    QTest::newRow("another cell's value is not taken")
        << QByteArray("<c r=\"G3\" t=\"n\"><v>21916.0001157407</v></c>") << Exact{{g3, 21917.0}} << QByteArray();
    // key(6, 3) is G4, so nothing is known for G3.
    QTest::newRow("no value known for the place")
        << QByteArray("<c r=\"G3\" t=\"n\"><v>21916.0001157407</v></c>") << Exact{{OoxmlNumbers::key(6, 3), seconds10}}
        << QByteArray();
    // Keys for both cells are present, yet the s and b types keep their values.
    QTest::newRow("shared string index and boolean untouched")
        << QByteArray("<c r=\"G3\" t=\"s\"><v>4</v></c><c r=\"H3\" t=\"b\"><v>1</v></c>")
        << Exact{{g3, 4.0000000000000001}, {OoxmlNumbers::key(7, 2), 1.0000000000000002}} << QByteArray();
    // A self-closing cell with no <v> is passed over and the scan goes on; the new text uses a
    // lowercase, two-digit exponent.
    QTest::newRow("empty cell and one after it")
        << QByteArray("<c r=\"F3\" s=\"1\"/><c r=\"AA10\" t=\"n\"><v>-1.23456789012346E-005</v></c>")
        << Exact{{OoxmlNumbers::key(26, 9), -1.2345678901234568e-5}}
        << QByteArray("<c r=\"F3\" s=\"1\"/><c r=\"AA10\" t=\"n\"><v>-1.2345678901234568e-05</v></c>");
}

void TestOoxmlNumbers::exactValues()
{
    QFETCH(QByteArray, xml);
    QFETCH(Exact, exact);
    QFETCH(QByteArray, expected);
    // withExactValues gives an empty array when no cell changes, which is why an empty expected
    // column works here.
    const QByteArray got = OoxmlNumbers::withExactValues(xml, exact);
    QCOMPARE(got, expected);
    if (!got.isEmpty()) {
        // What is written reads back as the exact value.
        const int v = got.lastIndexOf("<v>") + 3;
        QCOMPARE(got.mid(v, got.indexOf("</v>", v) - v).toDouble(), exact.begin().value());
    }
}

void TestOoxmlNumbers::sheetPartsInWorkbookOrder()
{
    const QByteArray workbook = "<sheets><sheet name=\"B\" sheetId=\"2\" r:id=\"rId3\"/>"
                                "<sheet name=\"A\" sheetId=\"1\" state=\"hidden\" r:id=\"rId2\"/></sheets>";
    const QByteArray rels = "<Relationships><Relationship Id=\"rId2\" Type=\"…/worksheet\" Target=\"worksheets/sheet1.xml\"/>"
                            "<Relationship Id=\"rId3\" Type=\"…/worksheet\" Target=\"/xl/worksheets/sheet2.xml\"/>"
                            "</Relationships>";
    // Parts follow the order of the sheet elements, not sheetId, and the hidden sheet is kept; the
    // relative target is resolved against xl/, and the absolute one loses its leading slash.
    QCOMPARE(OoxmlNumbers::sheetParts("xl/workbook.xml", workbook, rels),
             (QList<QByteArray>{"xl/worksheets/sheet2.xml", "xl/worksheets/sheet1.xml"}));
}

QTEST_GUILESS_MAIN(TestOoxmlNumbers)
#include "tst_ooxmlnumbers.moc"
