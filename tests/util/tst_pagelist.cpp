// The page-list syntax shared by the Word and PDF splits.

#include "util/pagelist.h"

#include <QtTest>

using Pages = QList<qint32>;

namespace {

// Builds the inclusive run first..last, so range(2, 9) holds eight pages; it is empty when first
// is above last.
Pages range(qint32 first, qint32 last)
{
    Pages p;
    for (qint32 i = first; i <= last; ++i)
        p << i;
    return p;
}

} // namespace

class TstPageList : public QObject
{
    Q_OBJECT

private slots:
    void parse_data();
    void parse();
    void neverExceedsThePageCount_data();
    void neverExceedsThePageCount();
};

// Each row gives the text, the page count and the pages expected: numbers typed from 1 come back
// from 0, sorted ascending, each once, and only those below the count.
void TstPageList::parse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("pageCount");
    QTest::addColumn<Pages>("pages");

    // "8-15" with 20 pages yields 7 through 14, after 0, 1 and 2 from the single numbers.
    QTest::newRow("the hint") << "1,2,3,8-15" << 20 << (Pages{0, 1, 2} + range(7, 14));
    QTest::newRow("open end") << "3-" << 10 << range(2, 9);
    QTest::newRow("open start") << "-4" << 10 << range(0, 3);
    QTest::newRow("lone dash") << "-" << 10 << range(0, 9);
    QTest::newRow("start beyond end") << "5-3" << 10 << Pages{};
    QTest::newRow("two dashes") << "2-3-5" << 10 << Pages{};
    // A start that is not a number acts as an open start, so "x-3" gives 0..2, while an end that
    // is not a number drops the whole item.
    QTest::newRow("start not a number") << "x-3" << 10 << range(0, 2);
    QTest::newRow("end not a number") << "3-x" << 10 << Pages{};
    QTest::newRow("full-width separators") << "1，3；5、7。9" << 10 << Pages{0, 2, 4, 6, 8};
    QTest::newRow("ascii separators") << "1 3/5'7.9" << 10 << Pages{0, 2, 4, 6, 8};
    QTest::newRow("left quote") << "1‘3" << 10 << Pages{0, 2};
    // Two em dashes, or an underscore, work as a range dash; a single em dash leaves the item
    // naming no page.
    QTest::newRow("two em dashes") << "1——3" << 10 << range(0, 2);
    QTest::newRow("underscore") << "1_3" << 10 << range(0, 2);
    QTest::newRow("one em dash names no page") << "1—3,5" << 10 << Pages{4};
    QTest::newRow("any order, duplicates once") << "8,2,2,5" << 10 << Pages{1, 4, 7};
    QTest::newRow("overlapping") << "1-5,3" << 10 << range(0, 4);
    QTest::newRow("overlapping ranges") << "4-6,1-5,9-,2" << 10 << (range(0, 5) + range(8, 9));
    QTest::newRow("empty") << "" << 10 << Pages{};
    QTest::newRow("only separators") << " ,;，、" << 10 << Pages{};
    QTest::newRow("tab item") << "\t,3" << 10 << Pages{2};
    QTest::newRow("number with tabs around") << "\t4\t,2" << 10 << Pages{1, 3};
    // Tabs around a number are trimmed, but white space inside an item spoils it.
    QTest::newRow("inner white space") << "4\t5" << 10 << Pages{};
    QTest::newRow("signed") << "+3" << 10 << Pages{2};
    QTest::newRow("no pages, open end") << "3-" << 0 << Pages{};
    QTest::newRow("no pages, lone dash") << "-" << 0 << Pages{};
    // A negative page count gives nothing, even for a lone dash.
    QTest::newRow("negative count") << "-,1,1-3" << -5 << Pages{};
    // Items naming no page are dropped one by one.
    QTest::newRow("page zero") << "0,2" << 10 << Pages{1};
    QTest::newRow("page beyond the last") << "2,11" << 10 << Pages{1};
    QTest::newRow("word around a number") << "p3,4" << 10 << Pages{3};
    QTest::newRow("range past the end") << "8-15" << 10 << range(7, 9);
    QTest::newRow("range from zero") << "0-2" << 10 << range(0, 1);
    QTest::newRow("beyond 32 bits") << "99999999999,2" << 10 << Pages{1};
    QTest::newRow("huge range end") << "9-2147483647" << 10 << range(8, 9);
    // The item holds two dashes, so it names no page.
    QTest::newRow("huge negative") << "-2147483648-3" << 10 << Pages{};
}

void TstPageList::parse()
{
    QFETCH(QString, text);
    QFETCH(int, pageCount);
    QFETCH(Pages, pages);
    QCOMPARE(parsePageList(text, pageCount), pages);
}

// Inputs that name far more pages than exist; with 3 pages the result may hold at most 3 entries,
// each from 0 to 2.
void TstPageList::neverExceedsThePageCount_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("everything twice") << "-,-,1-2147483647";
    // A thousand copies of "1-3" still give pages 0..2 once each, and the huge last number is
    // dropped.
    QTest::newRow("many ranges") << QString("1-3,").repeated(1000) + "2147483647";
    QTest::newRow("large pages") << "2000000000,2000000001,-2147483647";
}

void TstPageList::neverExceedsThePageCount()
{
    QFETCH(QString, text);
    const Pages pages = parsePageList(text, 3);
    QVERIFY(pages.size() <= 3);
    for (qint32 p : pages)
        QVERIFY(p >= 0 && p < 3);
}

QTEST_GUILESS_MAIN(TstPageList)
#include "tst_pagelist.moc"
