// How the Excel split cuts lines into parts: fixed runs and blocks between
// runs of empty lines, as plain numbers. Lines are written X (a value) and
// e (empty) from the first line of the used range on.

#include "tools/excel/cellrect.h"
#include "tools/excel/excelsplitplan.h"

#include <QtTest>

// Registers LineSpan with the meta-type system so that QVector<LineSpan> can be used as a column
// of test data.
Q_DECLARE_METATYPE(LineSpan)

namespace {

using Spans = QVector<LineSpan>;

// Writes each span as "first-last " for QCOMPARE failure messages. For example, {1,3},{7,7}
// becomes "1-3 7-7 ". The text is returned in a qstrdup buffer, which QTest deletes after
// printing.
char *spansText(const Spans &spans)
{
    QByteArray text;
    for (const LineSpan &s : spans)
        text += QByteArray::number(s.first) + '-' + QByteArray::number(s.last) + ' ';
    return qstrdup(text.constData());
}

} // namespace

namespace QTest {
// Without this specialization, a failed comparison of spans would print no values.
template<>
char *toString(const Spans &spans)
{
    return spansText(spans);
}
} // namespace QTest

class TestExcelSplitPlan : public QObject
{
    Q_OBJECT

private slots:
    void fixedRunsTable_data();
    void fixedRunsTable();
    void emptyRunBlocks_data();
    void emptyRunBlocks();
    void cellRects();
};

void TestExcelSplitPlan::fixedRunsTable_data()
{
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    QTest::addColumn<int>("size");
    QTest::addColumn<Spans>("runs");
    QTest::newRow("7 rows by 3") << 1 << 7 << 3 << Spans{{1, 3}, {4, 6}, {7, 7}};
    QTest::newRow("exact") << 1 << 6 << 3 << Spans{{1, 3}, {4, 6}};
    QTest::newRow("one line") << 5 << 5 << 3 << Spans{{5, 5}};
    QTest::newRow("from the used range's top") << 4 << 9 << 2 << Spans{{4, 5}, {6, 7}, {8, 9}};
    QTest::newRow("size 1") << 2 << 4 << 1 << Spans{{2, 2}, {3, 3}, {4, 4}};
    QTest::newRow("size above the lines") << 1 << 3 << 10000 << Spans{{1, 3}};
    // A size of zero or less puts every line in one run, instead of looping forever or dividing by
    // zero.
    QTest::newRow("size 0: all in one") << 1 << 7 << 0 << Spans{{1, 7}};
    QTest::newRow("negative size: all in one") << 1 << 7 << -2 << Spans{{1, 7}};
    // When last is below first there are no lines, so there are no runs either.
    QTest::newRow("no lines") << 1 << 0 << 3 << Spans{};
}

void TestExcelSplitPlan::fixedRunsTable()
{
    QFETCH(int, first);
    QFETCH(int, last);
    QFETCH(int, size);
    QFETCH(Spans, runs);
    QCOMPARE(fixedRuns(first, last, size), runs);
}

void TestExcelSplitPlan::emptyRunBlocks_data()
{
    QTest::addColumn<int>("first");
    QTest::addColumn<QString>("lines");
    QTest::addColumn<int>("separator");
    QTest::addColumn<Spans>("blocks");
    QTest::newRow("short run stays, trailing empties kept")
        << 1 << QStringLiteral("XXeXeeXee") << 2 << Spans{{1, 4}, {7, 9}};
    QTest::newRow("longer run is one separator") << 1 << QStringLiteral("XeeeX") << 2 << Spans{{1, 1}, {5, 5}};
    QTest::newRow("empty lines at the top belong to no part")
        << 1 << QStringLiteral("eeeeXXeeX") << 2 << Spans{{5, 6}, {9, 9}};
    QTest::newRow("top empties shorter than the separator") << 1 << QStringLiteral("eXX") << 2 << Spans{{2, 3}};
    // With no value at all, nothing can be cut, so the whole range 1-4 is one block.
    QTest::newRow("no value at all: the whole range") << 1 << QStringLiteral("eeee") << 2 << Spans{{1, 4}};
    QTest::newRow("no empty line") << 1 << QStringLiteral("XXX") << 1 << Spans{{1, 3}};
    QTest::newRow("separator 1") << 1 << QStringLiteral("XeXXeX") << 1 << Spans{{1, 1}, {3, 4}, {6, 6}};
    QTest::newRow("separator 0 never separates") << 1 << QStringLiteral("eXeeeXe") << 0 << Spans{{2, 7}};
    QTest::newRow("counted from the used range's top")
        << 4 << QStringLiteral("XeeXX") << 2 << Spans{{4, 4}, {7, 8}};
    QTest::newRow("separator longer than the range") << 1 << QStringLiteral("XeeX") << 5 << Spans{{1, 4}};
    QTest::newRow("one line") << 3 << QStringLiteral("X") << 2 << Spans{{3, 3}};
}

void TestExcelSplitPlan::emptyRunBlocks()
{
    QFETCH(int, first);
    QFETCH(QString, lines);
    QFETCH(int, separator);
    QFETCH(Spans, blocks);
    const auto isEmpty = [&](qint32 line) { return lines.at(line - first) == QLatin1Char('e'); };
    QCOMPARE(blocksBetweenEmptyRuns(first, first + lines.size() - 1, separator, isEmpty), blocks);
}

void TestExcelSplitPlan::cellRects()
{
    // From a corner at row 4, column 3, a size of 2 rows by 5 columns gives bottom 4+2-1=5 and
    // right 3+5-1=7.
    const CellRect r = CellRect::fromCorner(4, 3, 2, 5);
    QCOMPARE(r.bottom, 5);
    QCOMPARE(r.right, 7);
    QCOMPARE(r.rowCount(), 2);
    QCOMPARE(r.columnCount(), 5);
    QVERIFY(!r.isEmpty());
    // Moving the rectangle keeps its size, so a corner at 1,1 gives bottom 2 and right 5.
    const CellRect moved = r.movedTo(1, 1);
    QVERIFY(moved == (CellRect{1, 1, 2, 5}));
    // A default rectangle counts as empty and has zero rows.
    QVERIFY(CellRect().isEmpty());
    QCOMPARE(CellRect().rowCount(), 0);
}

QTEST_APPLESS_MAIN(TestExcelSplitPlan)
#include "tst_excelsplitplan.moc"
