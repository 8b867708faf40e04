// A1 addresses: column letters at the edges of each letter count, cell and
// range addresses built from them.

#include "tools/excel/a1address.h"

#include <QtTest>

// Table-driven checks of columnLetters, cellAddress and rangeAddress, none of which needs the
// office.
class TestA1Address : public QObject
{
    Q_OBJECT

private slots:
    void columnLettersTable_data();
    void columnLettersTable();
    void cellAddresses_data();
    void cellAddresses();
    void rangeAddresses_data();
    void rangeAddresses();
};

// The rows sit on each boundary of the letter count: 26 is Z and 27 is AA; 702 = 26 + 26·26 is ZZ
// and 703 is AAA; 18278 = 702 + 26³ is ZZZ. Zero and negative columns give an empty string.
void TestA1Address::columnLettersTable_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("letters");
    QTest::newRow("negative") << -3 << QString();
    QTest::newRow("zero") << 0 << QString();
    QTest::newRow("first") << 1 << QStringLiteral("A");
    QTest::newRow("second") << 2 << QStringLiteral("B");
    QTest::newRow("last single") << 26 << QStringLiteral("Z");
    QTest::newRow("first double") << 27 << QStringLiteral("AA");
    QTest::newRow("AZ") << 52 << QStringLiteral("AZ");
    QTest::newRow("BA") << 53 << QStringLiteral("BA");
    QTest::newRow("last double") << 702 << QStringLiteral("ZZ");
    QTest::newRow("first triple") << 703 << QStringLiteral("AAA");
    // 16384 is the last sheet column: X, F, D are 24, 6, 4, and 24·676 + 6·26 + 4 = 16384.
    QTest::newRow("last sheet column") << 16384 << QStringLiteral("XFD");
    QTest::newRow("last triple") << 18278 << QStringLiteral("ZZZ");
    QTest::newRow("first quadruple") << 18279 << QStringLiteral("AAAA");
}

void TestA1Address::columnLettersTable()
{
    QFETCH(int, column);
    QFETCH(QString, letters);
    QCOMPARE(columnLetters(column), letters);
}

void TestA1Address::cellAddresses_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("address");
    QTest::newRow("A1") << 1 << 1 << QStringLiteral("A1");
    QTest::newRow("B3") << 3 << 2 << QStringLiteral("B3");
    QTest::newRow("AA10") << 10 << 27 << QStringLiteral("AA10");
    QTest::newRow("last cell") << 1048576 << 16384 << QStringLiteral("XFD1048576");
    // Not checked here: the office refuses such addresses.
    QTest::newRow("no column") << 5 << 0 << QStringLiteral("5");
}

void TestA1Address::cellAddresses()
{
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QString, address);
    QCOMPARE(cellAddress(row, column), address);
}

// The result is always written as from:to, so even a single cell appears as "B3:B3".
void TestA1Address::rangeAddresses_data()
{
    QTest::addColumn<int>("top");
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("bottom");
    QTest::addColumn<int>("right");
    QTest::addColumn<QString>("address");
    QTest::newRow("block") << 1 << 1 << 10 << 4 << QStringLiteral("A1:D10");
    QTest::newRow("one cell") << 3 << 2 << 3 << 2 << QStringLiteral("B3:B3");
    // Column 28 is 26 + 2, giving "AB".
    QTest::newRow("past Z") << 4 << 3 << 5 << 28 << QStringLiteral("C4:AB5");
}

void TestA1Address::rangeAddresses()
{
    QFETCH(int, top);
    QFETCH(int, left);
    QFETCH(int, bottom);
    QFETCH(int, right);
    QFETCH(QString, address);
    QCOMPARE(rangeAddress(top, left, bottom, right), address);
}

// No application object is created, since nothing here uses widgets or events.
QTEST_APPLESS_MAIN(TestA1Address)
#include "tst_a1address.moc"
