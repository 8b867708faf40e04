// What the Word and PDF splits plan before a document is touched: the parts
// of each whole-page way, the bounds of the counts, the part names and paths.

#include "util/pagesplitplan.h"

#include <QtTest>

// Lets QTest columns and QFETCH carry the nested list and the PageWay enum.
Q_DECLARE_METATYPE(QList<QList<qint32>>)
Q_DECLARE_METATYPE(PageWay)

using Parts = QList<QList<qint32>>;

namespace {

// Reduces a plan to its page lists so rows compare plain values; a misnumbered or empty part turns
// the whole result into {{-1}}, which no expected row equals.
Parts pagesOf(const QList<PagePart> &parts)
{
    Parts pages;
    // Checked against each part's number in turn, starting at 1.
    qint32 number = 0;
    for (const PagePart &p : parts) {
        // Parts are numbered from 1 without a gap, and none is empty.
        if (p.number != ++number || p.pages.isEmpty())
            return {{-1}};
        pages << p.pages;
    }
    return pages;
}

// Inclusive run from..to, empty when from is above to.
QList<qint32> range(qint32 from, qint32 to)
{
    QList<qint32> list;
    for (qint32 i = from; i <= to; ++i)
        list << i;
    return list;
}

} // namespace

class TstPageSplitPlan : public QObject
{
    Q_OBJECT

private slots:
    void parts_data();
    void parts();
    void firstAndLastPage();
    void boundedCounts_data();
    void boundedCounts();
    void partNames_data();
    void partNames();
    void partPaths_data();
    void partPaths();
};

// Rows give the way, the page count n, the count the way uses and the page list, with the pages
// each part holds, counted from 0.
void TstPageSplitPlan::parts_data()
{
    QTest::addColumn<PageWay>("way");
    QTest::addColumn<int>("n");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("list");
    QTest::addColumn<Parts>("parts");

    // Runs cuts consecutive pages: 120 pages by 50 give 0..49, 50..99 and a last part of the 20
    // left over.
    QTest::newRow("120 by 50") << PageWay::Runs << 120 << 50 << QString()
                               << Parts{range(0, 49), range(50, 99), range(100, 119)};
    QTest::newRow("divides evenly") << PageWay::Runs << 6 << 2 << QString() << Parts{{0, 1}, {2, 3}, {4, 5}};
    QTest::newRow("10 in runs of 3") << PageWay::Runs << 10 << 3 << QString()
                                     << Parts{range(0, 2), range(3, 5), range(6, 8), {9}};
    QTest::newRow("N at the page count") << PageWay::Runs << 5 << 5 << QString() << Parts{range(0, 4)};
    // A run as long as the document or longer gives one part of all pages.
    QTest::newRow("N above the page count") << PageWay::Runs << 5 << 9999 << QString() << Parts{range(0, 4)};
    QTest::newRow("single pages") << PageWay::Runs << 3 << 1 << QString() << Parts{{0}, {1}, {2}};
    // A run of zero is taken as one page a part; no pages, or a negative page count, gives no
    // parts.
    QTest::newRow("runs of 0 taken as 1") << PageWay::Runs << 3 << 0 << QString() << Parts{{0}, {1}, {2}};
    QTest::newRow("runs, no page") << PageWay::Runs << 0 << 3 << QString() << Parts{};
    QTest::newRow("runs, negative page count") << PageWay::Runs << -1 << 3 << QString() << Parts{};

    // Interleaved deals page i to part i mod 3: 7 pages give {0,3,6}, {1,4} and {2,5}.
    QTest::newRow("7 pages in 3") << PageWay::Interleaved << 7 << 3 << QString() << Parts{{0, 3, 6}, {1, 4}, {2, 5}};
    // With more parts asked than pages, only as many parts as pages are made, so none is empty.
    QTest::newRow("K above the page count") << PageWay::Interleaved << 3 << 5 << QString() << Parts{{0}, {1}, {2}};
    QTest::newRow("2 pages in 4") << PageWay::Interleaved << 2 << 4 << QString() << Parts{{0}, {1}};
    QTest::newRow("K of 1") << PageWay::Interleaved << 3 << 1 << QString() << Parts{{0, 1, 2}};
    QTest::newRow("K far above 9999") << PageWay::Interleaved << 2 << 2000000000 << QString() << Parts{{0}, {1}};
    QTest::newRow("interleaved, no page") << PageWay::Interleaved << 0 << 2 << QString() << Parts{};

    // PageList makes a single part of the parsed list, sorted; a list naming no valid page gives
    // no part at all.
    QTest::newRow("the form's example") << PageWay::PageList << 20 << 1 << "1,2,3,8-15"
                                        << Parts{range(0, 2) + range(7, 14)};
    QTest::newRow("list out of order") << PageWay::PageList << 20 << 1 << "8-15,3" << Parts{QList<qint32>{2} + range(7, 14)};
    QTest::newRow("list past the end") << PageWay::PageList << 5 << 1 << "4-99,0,7" << Parts{{3, 4}};
    QTest::newRow("list names no page") << PageWay::PageList << 5 << 1 << "0,6-9,x" << Parts{};
    QTest::newRow("empty list") << PageWay::PageList << 5 << 1 << QString() << Parts{};
    QTest::newRow("list, no page") << PageWay::PageList << 0 << 1 << "-" << Parts{};
}

void TstPageSplitPlan::parts()
{
    QFETCH(PageWay, way);
    QFETCH(int, n);
    QFETCH(int, count);
    QFETCH(QString, list);
    QFETCH(Parts, parts);
    QCOMPARE(pagesOf(planPageParts(way, n, count, list)), parts);
}

// firstPage and lastPage report a part's lowest and highest page counted from 1: part 2 of the
// 7-in-3 deal holds 1 and 4, hence 2 and 5.
void TstPageSplitPlan::firstAndLastPage()
{
    // The pages that name a part, counted from 1.
    const QList<PagePart> gap = planPageParts(PageWay::Interleaved, 7, 3);
    QCOMPARE(gap.at(1).firstPage(), 2);
    QCOMPARE(gap.at(1).lastPage(), 5);
    // "8-15,3" sorts to 2, 7..14, so the first page is 3 and the last 15, though 3 was written
    // last.
    const QList<PagePart> list = planPageParts(PageWay::PageList, 20, 1, QStringLiteral("8-15,3"));
    QCOMPARE(list.at(0).firstPage(), 3);
    QCOMPARE(list.at(0).lastPage(), 15);
}

// boundedSplitCount clamps a count into 1..9999: -4 and 0 become 1, 20000 becomes 9999.
void TstPageSplitPlan::boundedCounts_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("bounded");
    QTest::newRow("below") << -4 << 1;
    QTest::newRow("zero") << 0 << 1;
    QTest::newRow("inside") << 37 << 37;
    QTest::newRow("top") << 9999 << 9999;
    QTest::newRow("above") << 20000 << 9999;
}

void TstPageSplitPlan::boundedCounts()
{
    QFETCH(int, count);
    QFETCH(int, bounded);
    QCOMPARE(boundedSplitCount(count), bounded);
}

// The name is base.number-first-last.extension, each number zero-padded to the width of the page
// count: 120 pages give width 3, so part 3 becomes 003-101-120.
void TstPageSplitPlan::partNames_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<int>("pageCount");
    QTest::addColumn<qint64>("number");
    QTest::addColumn<qint64>("first");
    QTest::addColumn<qint64>("last");
    QTest::addColumn<QString>("name");
    QTest::newRow("three digits") << "report.docx" << 120 << qint64(3) << qint64(101) << qint64(120)
                                  << "report.003-101-120.docx";
    // 9 pages need one digit, 10 need two.
    QTest::newRow("9 pages: one digit") << "a.doc" << 9 << qint64(2) << qint64(5) << qint64(9) << "a.2-5-9.doc";
    QTest::newRow("10 pages: two digits") << "a.doc" << 10 << qint64(1) << qint64(1) << qint64(10) << "a.01-01-10.doc";
    // Per cent signs in the source come through as plain text.
    QTest::newRow("per cent signs stay") << "re%1po%2rt %3.docx" << 7 << qint64(1) << qint64(1) << qint64(7)
                                         << "re%1po%2rt %3.1-1-7.docx";
    QTest::newRow("dots in the base") << "v1.2.final.docx" << 20 << qint64(1) << qint64(1) << qint64(15)
                                      << "v1.2.final.01-01-15.docx";
    // Only the file name of the source is used, and its extension is the text after the last dot;
    // slashes separate folders, backslashes do not.
    QTest::newRow("from a path") << "/in/some.dir/doc.pdf" << 10 << qint64(4) << qint64(10) << qint64(10)
                                 << "doc.04-10-10.pdf";
    QTest::newRow("no extension") << "/in/scan" << 5 << qint64(1) << qint64(1) << qint64(5) << "scan.1-1-5";
    // A name whose only dot leads has no extension, and a trailing dot is dropped.
    QTest::newRow("only a leading dot") << ".doc" << 5 << qint64(1) << qint64(1) << qint64(5) << ".doc.1-1-5";
    QTest::newRow("a trailing dot") << "scan." << 5 << qint64(1) << qint64(1) << qint64(5) << "scan.1-1-5";
    QTest::newRow("a backslash is part of the name") << "/in/a\\b.pdf" << 5 << qint64(1) << qint64(1) << qint64(5)
                                                      << "a\\b.1-1-5.pdf";
    // Padding never cuts a longer number, so 5000000000 is written whole.
    QTest::newRow("a cut's pages, written in full") << "doc.01-01-03.pdf" << 3 << qint64(1) << qint64(1)
                                                    << qint64(5000000000) << "doc.01-01-03.1-1-5000000000.pdf";
    QTest::newRow("no page") << "doc.pdf" << 0 << qint64(1) << qint64(1) << qint64(0) << "doc.1-1-0.pdf";
}

void TstPageSplitPlan::partNames()
{
    QFETCH(QString, source);
    QFETCH(int, pageCount);
    QFETCH(qint64, number);
    QFETCH(qint64, first);
    QFETCH(qint64, last);
    QFETCH(QString, name);
    QCOMPARE(pagePartName(source, pageNumberWidth(pageCount), number, first, last), name);
}

// Folder and name are joined with one slash; a trailing slash is not doubled, a trailing backslash
// stays as a name character, and an empty folder gives an empty path.
void TstPageSplitPlan::partPaths_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("path");
    QTest::newRow("folder") << "/out" << "/out/doc.1-1-2.pdf";
    QTest::newRow("trailing separator") << "/out/" << "/out/doc.1-1-2.pdf";
    QTest::newRow("a folder ending in a backslash") << "/out\\" << "/out\\/doc.1-1-2.pdf";
    QTest::newRow("no folder") << "" << "";
}

void TstPageSplitPlan::partPaths()
{
    QFETCH(QString, folder);
    QFETCH(QString, path);
    QCOMPARE(pagePartPath(folder, QStringLiteral("doc.1-1-2.pdf")), path);
}

QTEST_GUILESS_MAIN(TstPageSplitPlan)
#include "tst_pagesplitplan.moc"
