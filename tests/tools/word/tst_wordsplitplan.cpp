// What the Word split plans before the office is touched: the parts of each
// way, their file names and the runs of pages each part deletes.

#include "tools/word/wordsplitplan.h"
#include "tools/word/wordsplittask.h"

#include <QtTest>

Q_DECLARE_METATYPE(QList<QList<qint32>>)

namespace {

QList<QList<qint32>> pagesOf(const QList<WordSplitPart> &parts)
{
    QList<QList<qint32>> pages;
    qint32 number = 0;
    for (const WordSplitPart &p : parts) {
        // Parts are numbered from 1 without a gap.
        if (p.number != ++number)
            return {};
        pages << p.pages;
    }
    return pages;
}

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
    QList<qint32> doc = range(0, n - 1);
    *consistent = true;
    for (const WordPageRun &r : runs) {
        if (r.count != doc.size() || r.first < 1 || r.first > r.last || r.last > r.count)
            *consistent = false;
        if (!*consistent)
            break;
        doc.erase(doc.begin() + (r.first - 1), doc.begin() + r.last);
    }
    return doc;
}

} // namespace

class TstWordSplitPlan : public QObject
{
    Q_OBJECT

private slots:
    void eachN_data();
    void eachN();
    void byGap_data();
    void byGap();
    void partNames_data();
    void partNames();
    void deletionRuns_data();
    void deletionRuns();
    void pageListsStayInsideTheDocument_data();
    void pageListsStayInsideTheDocument();
};

void TstWordSplitPlan::eachN_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<int>("each");
    QTest::addColumn<QList<QList<qint32>>>("parts");
    QTest::newRow("120 by 50") << 120 << 50 << QList<QList<qint32>>{range(0, 49), range(50, 99), range(100, 119)};
    QTest::newRow("divides evenly") << 6 << 2 << QList<QList<qint32>>{{0, 1}, {2, 3}, {4, 5}};
    QTest::newRow("N at the page count") << 5 << 5 << QList<QList<qint32>>{range(0, 4)};
    QTest::newRow("N above the page count") << 5 << 9999 << QList<QList<qint32>>{range(0, 4)};
    QTest::newRow("single pages") << 3 << 1 << QList<QList<qint32>>{{0}, {1}, {2}};
    QTest::newRow("no page") << 0 << 3 << QList<QList<qint32>>{};
}

void TstWordSplitPlan::eachN()
{
    QFETCH(int, n);
    QFETCH(int, each);
    QFETCH(QList<QList<qint32>>, parts);
    QCOMPARE(pagesOf(planEachN(n, each)), parts);
}

void TstWordSplitPlan::byGap_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<int>("gap");
    QTest::addColumn<QList<QList<qint32>>>("parts");
    QTest::newRow("7 pages in 3") << 7 << 3 << QList<QList<qint32>>{{0, 3, 6}, {1, 4}, {2, 5}};
    QTest::newRow("K above the page count") << 3 << 5 << QList<QList<qint32>>{{0}, {1}, {2}};
    QTest::newRow("K of 1") << 3 << 1 << QList<QList<qint32>>{{0, 1, 2}};
    QTest::newRow("no page") << 0 << 2 << QList<QList<qint32>>{};
}

void TstWordSplitPlan::byGap()
{
    QFETCH(int, n);
    QFETCH(int, gap);
    QFETCH(QList<QList<qint32>>, parts);
    QCOMPARE(pagesOf(planByGap(n, gap)), parts);
}

void TstWordSplitPlan::partNames_data()
{
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<int>("pageCount");
    QTest::addColumn<int>("number");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    QTest::addColumn<QString>("name");
    QTest::newRow("three digits") << "report" << "docx" << 120 << 3 << 101 << 120 << "report.003-101-120.docx";
    QTest::newRow("9 pages: one digit") << "a" << "doc" << 9 << 2 << 5 << 9 << "a.2-5-9.doc";
    QTest::newRow("10 pages: two digits") << "a" << "doc" << 10 << 1 << 1 << 10 << "a.01-01-10.doc";
    QTest::newRow("per cent signs stay") << "re%1po%2rt %3" << "docx" << 7 << 1 << 1 << 7 << "re%1po%2rt %3.1-1-7.docx";
    QTest::newRow("dots in the base") << "v1.2.final" << "docx" << 20 << 1 << 1 << 15 << "v1.2.final.01-01-15.docx";
}

void TstWordSplitPlan::partNames()
{
    QFETCH(QString, base);
    QFETCH(QString, suffix);
    QFETCH(int, pageCount);
    QFETCH(int, number);
    QFETCH(int, first);
    QFETCH(int, last);
    QFETCH(QString, name);
    QCOMPARE(wordPartFileName(base, suffix, QString::number(pageCount).size(), number, first, last), name);
}

void TstWordSplitPlan::deletionRuns_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<QList<qint32>>("kept");
    QTest::addColumn<int>("runCount");
    QTest::newRow("first of 120 by 50") << 120 << range(0, 49) << 1;
    QTest::newRow("middle of 120 by 50") << 120 << range(50, 99) << 2;
    QTest::newRow("last of 120 by 50") << 120 << range(100, 119) << 1;
    QTest::newRow("interleaved 1,4,7 of 7") << 7 << QList<qint32>{0, 3, 6} << 2;
    QTest::newRow("interleaved 2,5 of 7") << 7 << QList<qint32>{1, 4} << 3;
    QTest::newRow("list 1-3,8-15 of 20") << 20 << (range(0, 2) + range(7, 14)) << 2;
    QTest::newRow("every page kept") << 4 << range(0, 3) << 0;
    QTest::newRow("only the last page") << 4 << QList<qint32>{3} << 1;
}

void TstWordSplitPlan::deletionRuns()
{
    QFETCH(int, n);
    QFETCH(QList<qint32>, kept);
    QFETCH(int, runCount);
    const QList<WordPageRun> runs = ::deletionRuns(n, kept);
    // Run by run, never page by page.
    QCOMPARE(runs.size(), runCount);
    bool consistent = false;
    QCOMPARE(applyRuns(n, runs, &consistent), kept);
    QVERIFY(consistent);
}

void TstWordSplitPlan::pageListsStayInsideTheDocument_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("n");
    QTest::addColumn<QList<qint32>>("pages");
    QTest::newRow("the form's example") << "1,2,3,8-15" << 20 << (range(0, 2) + range(7, 14));
    QTest::newRow("pages past the end dropped") << "2,30,40" << 20 << QList<qint32>{1};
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
