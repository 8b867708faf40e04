// What the Word split plans before the office is touched: the runs of pages
// each part deletes, and page lists that stay inside the document.

#include "tools/word/wordsplitplan.h"
#include "tools/word/wordsplittask.h"

#include <QtTest>

namespace {

// Pages named 0-based from `from` up to and including `to`, so range(0, 2) is {0, 1, 2}; when
// `from` is past `to` the list is empty.
QList<qint32> range(qint32 from, qint32 to)
{
    QList<qint32> list;
    for (qint32 i = from; i <= to; ++i)
        list << i;
    return list;
}

// Applies runs to a list of page names as the office would, so a plan can be
// checked by what it leaves.
QList<qint32> applyRuns(qint32 n, const QList<WordPageRun> &runs, bool *consistent)
{
    // Page names here are 0-based, while the runs count pages from 1.
    QList<qint32> doc = range(0, n - 1);
    *consistent = true;
    for (const WordPageRun &r : runs) {
        // Runs apply in order to a document that shrinks as they go. Each run's count must equal
        // the pages left at that moment, and its pages must satisfy 1 <= first <= last <= count.
        // The first run that breaks this marks the whole plan inconsistent and ends the loop.
        if (r.count != doc.size() || r.first < 1 || r.first > r.last || r.last > r.count)
            *consistent = false;
        if (!*consistent)
            break;
        // Drops 1-based pages first..last, which are the indices first-1 up to but not including
        // last. For example, count 7, first 2, last 3 removes names 1 and 2.
        doc.erase(doc.begin() + (r.first - 1), doc.begin() + r.last);
    }
    return doc;
}

} // namespace

class TstWordSplitPlan : public QObject
{
    Q_OBJECT

private slots:
    void deletionRuns_data();
    void deletionRuns();
    void pageListsStayInsideTheDocument_data();
    void pageListsStayInsideTheDocument();
};

void TstWordSplitPlan::deletionRuns_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<QList<qint32>>("kept");
    QTest::addColumn<int>("runCount");
    // `kept` lists the 0-based pages that a part holds, and runCount is the number of gaps between
    // them. "middle of 120 by 50" keeps 50..99, which leaves 0..49 and 100..119, so there are 2
    // runs. "interleaved 2,5 of 7" keeps {1,4}, which leaves {0}, {2,3} and {5,6}, so there are 3
    // runs.
    QTest::newRow("first of 120 by 50") << 120 << range(0, 49) << 1;
    QTest::newRow("middle of 120 by 50") << 120 << range(50, 99) << 2;
    QTest::newRow("last of 120 by 50") << 120 << range(100, 119) << 1;
    QTest::newRow("interleaved 1,4,7 of 7") << 7 << QList<qint32>{0, 3, 6} << 2;
    QTest::newRow("interleaved 2,5 of 7") << 7 << QList<qint32>{1, 4} << 3;
    QTest::newRow("list 1-3,8-15 of 20") << 20 << (range(0, 2) + range(7, 14)) << 2;
    // When no page is removed the plan has no runs. Keeping only the last page needs one run,
    // covering pages 1..3.
    QTest::newRow("every page kept") << 4 << range(0, 3) << 0;
    QTest::newRow("only the last page") << 4 << QList<qint32>{3} << 1;
}

void TstWordSplitPlan::deletionRuns()
{
    QFETCH(int, n);
    QFETCH(QList<qint32>, kept);
    QFETCH(int, runCount);
    // The `::` reaches the free function and not the test slot that shares its name.
    const QList<WordPageRun> runs = ::deletionRuns(n, kept);
    // Run by run, never page by page.
    QCOMPARE(runs.size(), runCount);
    // The flag starts false, so the check below passes only if applyRuns really ran and set it.
    bool consistent = false;
    QCOMPARE(applyRuns(n, runs, &consistent), kept);
    QVERIFY(consistent);
}

void TstWordSplitPlan::pageListsStayInsideTheDocument_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("n");
    QTest::addColumn<QList<qint32>>("pages");
    // The text is 1-based and the result is 0-based. Pages at or below 0, pages above n and
    // anything that is not a number are all dropped.
    QTest::newRow("the form's example") << "1,2,3,8-15" << 20 << (range(0, 2) + range(7, 14));
    QTest::newRow("pages past the end dropped") << "2,30,40" << 20 << QList<qint32>{1};
    // The end of the range is cut to n, so with 20 pages "18-100000000" gives the 0-based pages
    // 17..19.
    QTest::newRow("closed range cut at the end") << "18-100000000" << 20 << range(17, 19);
    QTest::newRow("page 0 and words dropped") << "0,x,3" << 5 << QList<qint32>{2};
    QTest::newRow("nothing inside") << "21-30" << 20 << QList<qint32>{};
}

void TstWordSplitPlan::pageListsStayInsideTheDocument()
{
    QFETCH(QString, text);
    QFETCH(int, n);
    QFETCH(QList<qint32>, pages);
    QCOMPARE(WordSplitTask::parsePageList(text, n), pages);
}

QTEST_GUILESS_MAIN(TstWordSplitPlan)
#include "tst_wordsplitplan.moc"
