// The handle types: what reaches the library, and that every library handle
// is released exactly once. A table of recording functions stands in for it.

#include "tools/pdf/pdfmergehandle.h"
#include "tools/pdf/pdfsplithandle.h"

#include <QtTest>

namespace {

// One recorded call to the fake library: its name, copies of up to two texts, and whether each
// text pointer was null.
struct Call
{
    QString name;
    QByteArray text1;  // path
    QByteArray text2;  // password
    // null1 and null2 tell a null pointer from an empty string; for extract, null2 records the
    // page array pointer instead.
    bool null1 = false;
    bool null2 = false;
    QList<int> pages;
    // a is extract's count or cut's horizontal value; b is cut's vertical value.
    int a = 0;
    int b = 0;
};

// Every fake call appends here, in call order; init clears it.
QList<Call> g_calls;
// When set, both open functions return null.
bool g_openFails = false;
// Returned by extract, cut, merge and closeMerge.
int g_result = 0;
// Only its address is used, as a non-null handle; it is never read.
int g_token = 0; // what the handles point at

// Copies the texts into QByteArrays, so the record does not depend on the caller's buffers.
Call text(const char *name, const char *t1, const char *t2 = nullptr)
{
    Call c;
    c.name = QString::fromLatin1(name);
    c.null1 = !t1;
    c.null2 = !t2;
    if (t1)
        c.text1 = QByteArray(t1);
    if (t2)
        c.text2 = QByteArray(t2);
    return c;
}

void *fakeOpenSplit(const char *path, const char *password)
{
    g_calls << text("openSplit", path, password);
    return g_openFails ? nullptr : &g_token;
}

int fakePageCount(void *)
{
    // An empty text keeps null1 false for calls that pass no string; the count is always 7.
    g_calls << text("pageCount", "");
    return 7;
}

int fakeExtract(void *, const char *out, int count, int *pages)
{
    Call c = text("extract", out);
    c.a = count;
    c.null2 = !pages;
    // With a count of 0 nothing is read from pages, but null2 still shows whether the pointer was
    // null.
    for (int i = 0; i < count; ++i)
        c.pages << pages[i];
    g_calls << c;
    return g_result;
}

int fakeCut(void *, const char *out, int horizontal, int vertical)
{
    Call c = text("cut", out);
    c.a = horizontal;
    c.b = vertical;
    g_calls << c;
    return g_result;
}

int fakeCloseSplit(void *)
{
    g_calls << text("closeSplit", "");
    return 0;
}

void *fakeOpenMerge()
{
    g_calls << text("openMerge", "");
    return g_openFails ? nullptr : &g_token;
}

int fakeMerge(void *, const char *path, const char *password)
{
    g_calls << text("merge", path, password);
    return g_result;
}

int fakeCloseMerge(void *, const char *out)
{
    // out may be null; destroyingReleasesWithoutWriting checks that through null1.
    g_calls << text("closeMerge", out);
    return g_result;
}

// Aggregate initialization fills TarnivelApi by position, so this order must match its field
// order.
const TarnivelApi kFake = {&fakeOpenSplit, &fakePageCount, &fakeExtract,    &fakeCut,
                           &fakeCloseSplit, &fakeOpenMerge, &fakeMerge, &fakeCloseMerge};

// The call names alone, for order checks.
QStringList names()
{
    QStringList list;
    for (const Call &c : g_calls)
        list << c.name;
    return list;
}

} // namespace

class TstPdfHandles : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void splitPassesUtf8_data();
    void splitPassesUtf8();
    void extractEmptyList();
    void extractAndCutPassThrough();
    void splitWithoutHandleCallsNothing();
    void splitClosesOnce();
    void textWithNulIsRefused();

    void mergePassesUtf8();
    void saveReportsTheLibrary_data();
    void saveReportsTheLibrary();
    void mergeWithoutHandleCallsNothing();
    void destroyingReleasesWithoutWriting();
};

void TstPdfHandles::init()
{
    // Resets all shared fake state before each test.
    g_calls.clear();
    g_openFails = false;
    g_result = 0;
}

void TstPdfHandles::splitPassesUtf8_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("password");
    QTest::newRow("plain") << "/tmp/doc.pdf" << "";
    QTest::newRow("chinese") << "/tmp/报告 终稿/第一章.pdf" << "密码";
    // The backslash reaches the library unchanged.
    QTest::newRow("backslash kept") << "/tmp/a\\b.pdf" << "p w";
}

void TstPdfHandles::splitPassesUtf8()
{
    QFETCH(QString, path);
    QFETCH(QString, password);
    {
        PdfSplitHandle h(kFake);
        QCOMPARE(h.open(path, password), 0);
        QCOMPARE(h.pageCount(), 7);
    }
    // The destructor releases the open handle with one closeSplit.
    QCOMPARE(names(), (QStringList{"openSplit", "pageCount", "closeSplit"}));
    const Call &open = g_calls.first();
    QCOMPARE(open.text1, path.toUtf8());
    QCOMPARE(open.text2, password.toUtf8());
    // An empty password is an empty string, never a null pointer.
    QVERIFY(!open.null1);
    QVERIFY(!open.null2);
}

void TstPdfHandles::extractEmptyList()
{
    PdfSplitHandle h(kFake);
    QCOMPARE(h.open(QStringLiteral("a.pdf"), QString()), 0);
    g_result = -1;
    // An empty path and an empty list still reach the library as a count of 0 with non-null
    // pointers.
    QCOMPARE(h.extractPages(QString(), {}), -1);
    const Call &c = g_calls.last();
    QCOMPARE(c.name, QStringLiteral("extract"));
    QCOMPARE(c.a, 0);
    QVERIFY(!c.null1);
    QVERIFY(!c.null2);
}

void TstPdfHandles::extractAndCutPassThrough()
{
    PdfSplitHandle h(kFake);
    QCOMPARE(h.open(QStringLiteral("a.pdf"), QString()), 0);
    g_result = 3;
    QCOMPARE(h.extractPages(QStringLiteral("/out/文档.01-01-03.pdf"), {0, 1, 2}), 3);
    QCOMPARE(g_calls.last().pages, (QList<int>{0, 1, 2}));
    QCOMPARE(g_calls.last().text1, QStringLiteral("/out/文档.01-01-03.pdf").toUtf8());
    g_result = -5;
    QCOMPARE(h.splitPages(QStringLiteral("/out/c.pdf"), 3, 2), -5);
    QCOMPARE(g_calls.last().a, 3);
    QCOMPARE(g_calls.last().b, 2);
    h.close();
    // A second close releases nothing more: only one closeSplit is recorded.
    h.close();
    QCOMPARE(names(), (QStringList{"openSplit", "extract", "cut", "closeSplit"}));
    // After close, pageCount answers -1 without calling the library.
    QCOMPARE(h.pageCount(), -1);
}

void TstPdfHandles::splitWithoutHandleCallsNothing()
{
    g_openFails = true;
    {
        PdfSplitHandle h(kFake);
        // With no handle, every later call returns -1 without reaching the library, and close has
        // nothing to release.
        QCOMPARE(h.open(QStringLiteral("a.pdf"), QString()), -1);
        QCOMPARE(h.pageCount(), -1);
        QCOMPARE(h.extractPages(QStringLiteral("b.pdf"), {0}), -1);
        QCOMPARE(h.splitPages(QStringLiteral("b.pdf"), 2, 2), -1);
        h.close();
    }
    QCOMPARE(names(), QStringList{"openSplit"});
}

void TstPdfHandles::splitClosesOnce()
{
    {
        PdfSplitHandle h(kFake);
        QCOMPARE(h.open(QStringLiteral("a.pdf"), QString()), 0);
        // Opening again releases the first handle.
        QCOMPARE(h.open(QStringLiteral("b.pdf"), QString()), 0);
    }
    QCOMPARE(names(), (QStringList{"openSplit", "closeSplit", "openSplit", "closeSplit"}));
}

void TstPdfHandles::textWithNulIsRefused()
{
    // A NUL would cut the path short and name another file.
    const QString cut = QStringLiteral("/tmp/doc.pdf") + QChar(0) + QStringLiteral(".x");
    PdfSplitHandle h(kFake);
    // Refused before the library is called.
    QCOMPARE(h.open(cut, QString()), -1);
    QVERIFY(g_calls.isEmpty());
    QCOMPARE(h.open(QStringLiteral("a.pdf"), QString()), 0);
    // Output paths and merged paths with a NUL are refused too; only the two opens are recorded.
    QCOMPARE(h.extractPages(cut, {0}), -1);
    QCOMPARE(h.splitPages(cut, 1, 2), -1);
    PdfMergeHandle m(kFake);
    QCOMPARE(m.open(), 0);
    QCOMPARE(m.mergeFile(cut, QString()), -1);
    QCOMPARE(names(), (QStringList{"openSplit", "openMerge"}));
}

void TstPdfHandles::mergePassesUtf8()
{
    PdfMergeHandle h(kFake);
    QCOMPARE(h.open(), 0);
    g_result = 4;
    QCOMPARE(h.mergeFile(QStringLiteral("/tmp/合并/一.pdf"), QString()), 4);
    QCOMPARE(h.mergeFile(QStringLiteral("/tmp/two.pdf"), QStringLiteral("秘密")), 4);
    g_result = 0;
    // save hands the output path to closeMerge, which releases the handle.
    QCOMPARE(h.save(QStringLiteral("/tmp/合并/out.pdf")), 0);
    QCOMPARE(names(), (QStringList{"openMerge", "merge", "merge", "closeMerge"}));
    QCOMPARE(g_calls.at(1).text1, QStringLiteral("/tmp/合并/一.pdf").toUtf8());
    QVERIFY(!g_calls.at(1).null2);
    // An empty password is passed as an empty, non-null string.
    QCOMPARE(g_calls.at(1).text2, QByteArray());
    QCOMPARE(g_calls.at(2).text2, QStringLiteral("秘密").toUtf8());
    QCOMPARE(g_calls.at(3).text1, QStringLiteral("/tmp/合并/out.pdf").toUtf8());
    QVERIFY(!h.isOpen());
}

void TstPdfHandles::saveReportsTheLibrary_data()
{
    QTest::addColumn<int>("library");
    QTest::newRow("written") << 0;
    QTest::newRow("not written") << -1;
}

void TstPdfHandles::saveReportsTheLibrary()
{
    QFETCH(int, library);
    {
        PdfMergeHandle h(kFake);
        QCOMPARE(h.open(), 0);
        g_result = library;
        // save returns whatever the library returned.
        QCOMPARE(h.save(QStringLiteral("out.pdf")), library);
        // Saved once; nothing is held afterwards.
        QCOMPARE(h.save(QStringLiteral("out.pdf")), -1);
    }
    // One closeMerge covers both saves and the destructor.
    QCOMPARE(names(), (QStringList{"openMerge", "closeMerge"}));
}

void TstPdfHandles::mergeWithoutHandleCallsNothing()
{
    g_openFails = true;
    {
        PdfMergeHandle h(kFake);
        QCOMPARE(h.open(), -1);
        QCOMPARE(h.mergeFile(QStringLiteral("a.pdf"), QString()), -1);
        QCOMPARE(h.save(QStringLiteral("out.pdf")), -1);
        h.close();
    }
    QCOMPARE(names(), QStringList{"openMerge"});
}

void TstPdfHandles::destroyingReleasesWithoutWriting()
{
    {
        PdfMergeHandle h(kFake);
        QCOMPARE(h.open(), 0);
        QCOMPARE(h.mergeFile(QStringLiteral("a.pdf"), QString()), 0);
    }
    QCOMPARE(names(), (QStringList{"openMerge", "merge", "closeMerge"}));
    // The destructor releases the handle through closeMerge with a null output path, so nothing is
    // written.
    QVERIFY(g_calls.last().null1);
}

// No GUI is needed for handle calls.
QTEST_GUILESS_MAIN(TstPdfHandles)
#include "tst_pdfhandles.moc"
