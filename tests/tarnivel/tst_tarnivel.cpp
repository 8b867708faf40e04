// The PDF library through its C functions, as the program calls it.

#include "tarnivel/pdffixtures.h"
#include "tarnivel/tarnivel.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSizeF>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <cerrno>
#include <thread>
#include <vector>

#include <sys/resource.h>

namespace {

// Converts a path or password to the UTF-8 bytes that every C call here takes. The returned
// QByteArray is a temporary, so a constData() pointer taken from it stays valid only until the end
// of the full expression that contains the call.
QByteArray utf8(const QString &s)
{
    return s.toUtf8();
}

// Takes the vector by value, so callers can pass a brace list such as {0, 9}. The count is the
// vector's size, and data() is used only during the call. An empty vector need not give a pointer
// to any element, which is why extractRefusesBadLists calls the C function directly instead of
// using this helper.
int extractPages(void *h, const QString &out, std::vector<int> pages)
{
    return PdfExtractPageToFile(h, utf8(out).constData(), int(pages.size()), pages.data());
}

// horizontal is the number of columns and vertical the number of rows each page is cut into. On
// success the tests expect pages × horizontal × vertical back. For example, cutting ten pages 2 by
// 3 gives 60.
int cutPages(void *h, const QString &out, int horizontal, int vertical)
{
    return PdfSplitPageToFile(h, utf8(out).constData(), horizontal, vertical);
}

// Returns null when opening fails. The reason is then read from PdfGetOpenSplitError, as open()
// does.
void *openSplit(const QString &path, const QString &password = QString())
{
    return PdfOpenSplit(utf8(path).constData(), utf8(password).constData());
}

// Lists the files in the folder whose names start with ".tarnivel-". QDir::Hidden is needed
// because names that begin with a dot are hidden on Unix. Tests require this list to be empty
// after both failed and successful writes, so any entry is a file the library left behind.
QStringList leftovers(const QString &folder)
{
    return QDir(folder).entryList({QStringLiteral(".tarnivel-*")}, QDir::Files | QDir::Hidden);
}

/// The texts that markers give for the given page numbers.
QStringList markers(std::initializer_list<int> pages)
{
    // For example, markers({1, 4}) gives "P1", "P4", which is what pdffix::markedPages draws on
    // source indices 0 and 3.
    QStringList list;
    for (int p : pages)
        list << QStringLiteral("P%1").arg(p);
    return list;
}

} // namespace

// QtTest runs each private slot as a test, in the order declared. A slot ending in _data feeds
// rows to the slot of the same name. All tests write into the one temporary folder m_dir, so
// documents made by marked() are shared between tests.
class TstTarnivel : public QObject
{
    Q_OBJECT

private slots:
    // Runs once, before any test.
    void initTestCase();

    void open_data();
    void open();
    void callsWithoutHandle();

    void extract_data();
    void extract();
    void extractRefusesBadLists_data();
    void extractRefusesBadLists();
    void extractKeepsOnlyUsedResources();
    void extractKeepsResourcesReachedIndirectly();
    void extractKeepsLinks_data();
    void extractKeepsLinks();
    void extractKeepsFormFieldsAndLabels();

    void encrypted_data();
    void encrypted();
    void keyLengthLeftOut_data();
    void keyLengthLeftOut();
    void unicodePathAndPassword();

    void cut_data();
    void cut();
    void cutRefusesRunawayCounts_data();
    void cutRefusesRunawayCounts();
    void cutStaysSmall();
    void cutKeepsAnnotationsAndLinks();

    void writesAtomically();
    void refusesToOverwriteInput();

    void merge();
    void mergeSkipsBrokenSources();
    void formAppearanceFlag_data();
    void formAppearanceFlag();
    void mergeWithNothingWritesNothing();
    void mergeEncrypted();
    void mergeKeepsPasswordProtection_data();
    void mergeKeepsPasswordProtection();
    void hiddenLayersStayHidden_data();
    void hiddenLayersStayHidden();
    void mergeManySourcesWithFewDescriptors();

    void concurrentHandles();

private:
    // Builds a path inside the shared temporary folder. Distinct names keep each test's outputs
    // apart.
    QString file(const QString &name) const { return m_dir.filePath(name); }
    // Returns the path of a document of `pages` marked pages, writing it only the first time the
    // name is asked for.
    QString marked(const QString &name, int pages);

    QTemporaryDir m_dir;
};

void TstTarnivel::initTestCase()
{
    // Stops the run if the temporary folder could not be made, since every test writes into it.
    QVERIFY(m_dir.isValid());
}

QString TstTarnivel::marked(const QString &name, int pages)
{
    const QString path = file(name);
    // An existing file is reused as it is, without checking its page count. A name must therefore
    // always be asked for with the same count, as "ten.pdf" (10) and "merge-a.pdf" (2) are.
    if (!QFileInfo::exists(path))
        pdffix::write(path, pdffix::markedPages(pages));
    return path;
}

// Each row gives the kind of input to build, the password to pass, the expected page count, and
// the expected failure code. A pages value of -1 marks rows where no handle should come back, and
// a failure of 0 means success.
void TstTarnivel::open_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("password");
    QTest::addColumn<int>("pages");
    // Why the open failed, as PdfGetOpenSplitError and PdfMergePageToFile give it.
    QTest::addColumn<int>("failure");
    QTest::newRow("ten pages") << "pdf" << "" << 10 << 0;
    // System failures come back as TARNIVEL_SYSTEM_ERROR minus the errno value, so each errno
    // keeps its own code. A missing file gives ENOENT.
    QTest::newRow("missing file") << "missing" << "" << -1 << TARNIVEL_SYSTEM_ERROR - ENOENT;
    QTest::newRow("not a pdf") << "garbage" << "" << -1 << TARNIVEL_DAMAGED_ERROR;
    QTest::newRow("empty file") << "empty" << "" << -1 << TARNIVEL_DAMAGED_ERROR;
    // A damaged page tree leaves no page: not an empty document to split into nothing.
    QTest::newRow("no page found") << "nopages" << "" << -1 << TARNIVEL_NO_PAGES_ERROR;
    // The "nopath" kind matches no branch in open(), so the path stays empty. The expected code is
    // a plain -1 rather than any named one.
    QTest::newRow("empty path") << "nopath" << "" << -1 << -1;
    // The test's own temporary folder is passed as the document path.
    QTest::newRow("a folder") << "folder" << "" << -1 << TARNIVEL_SYSTEM_ERROR - EISDIR;
    QTest::newRow("needs a password, none given") << "locked" << "" << -1 << TARNIVEL_PASSWORD_ERROR;
    // "secret!" is the right password with one character added, and it is refused the same way as
    // no password at all.
    QTest::newRow("wrong password") << "locked" << "secret!" << -1 << TARNIVEL_PASSWORD_ERROR;
    QTest::newRow("right password") << "locked" << "secret" << 3 << 0;
}

// Builds the input for the row, then checks that the split and merge entry points report the same
// failure for the same path and password.
void TstTarnivel::open()
{
    QFETCH(QString, kind);
    QFETCH(QString, password);
    QFETCH(int, pages);
    QFETCH(int, failure);
    // Stays empty for the "nopath" row, since no branch below assigns it.
    QString path;
    if (kind == QLatin1String("pdf")) {
        path = marked(QStringLiteral("ten.pdf"), 10);
    } else if (kind == QLatin1String("missing")) {
        path = file(QStringLiteral("nothing-here.pdf"));
    } else if (kind == QLatin1String("garbage")) {
        path = file(QStringLiteral("garbage.pdf"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // 5000 bytes of 'x', with no PDF header anywhere.
        f.write(QByteArray(5000, 'x'));
    } else if (kind == QLatin1String("empty")) {
        path = file(QStringLiteral("empty.pdf"));
        QFile f(path);
        // The file is only created; closing it at the end of the scope leaves it at zero bytes.
        QVERIFY(f.open(QIODevice::WriteOnly));
    } else if (kind == QLatin1String("folder")) {
        path = m_dir.path();
    } else if (kind == QLatin1String("nopages")) {
        path = file(QStringLiteral("nopages.pdf"));
        // An empty page list, which gives a document whose page tree holds no page.
        QVERIFY(pdffix::write(path, {}));
    } else if (kind == QLatin1String("locked")) {
        path = file(QStringLiteral("locked.pdf"));
        pdffix::Options o;
        o.userPassword = QStringLiteral("secret");
        // Three marked pages behind the user password "secret", used by the last three rows.
        QVERIFY(pdffix::write(path, pdffix::markedPages(3), o));
    }
    // Every kind of input reaches both entry points with the same path and password.
    void *h = openSplit(path, password);
    QCOMPARE(PdfGetOpenSplitError(), failure);
    void *merge = PdfOpenMerge();
    QVERIFY(merge);
    // On failure the merge call returns the code itself. On success it returns the number of pages
    // added, so "ten pages" expects 10 and "right password" expects 3.
    QCOMPARE(PdfMergePageToFile(merge, utf8(path).constData(), utf8(password).constData()),
             failure ? failure : pages);
    // Closing with a null output path writes nothing and only releases the handle, as
    // mergeWithNothingWritesNothing checks.
    PdfCloseMerge(merge, nullptr);
    // Rows expecting no pages end here, once the split handle is known to be null.
    if (pages < 0) {
        QVERIFY(!h);
        return;
    }
    QVERIFY(h);
    QCOMPARE(PdfGetSrcPageCount(h), pages);
    // Closing a valid split handle returns 0.
    QCOMPARE(PdfCloseSplit(h), 0);
}

// Every entry point reports a plain -1 for a null handle rather than one of the named failure
// codes.
void TstTarnivel::callsWithoutHandle()
{
    int page = 0;
    QCOMPARE(PdfGetSrcPageCount(nullptr), -1);
    QCOMPARE(PdfExtractPageToFile(nullptr, "x.pdf", 1, &page), -1);
    QCOMPARE(PdfSplitPageToFile(nullptr, "x.pdf", 2, 2), -1);
    QCOMPARE(PdfCloseSplit(nullptr), -1);
    QCOMPARE(PdfMergePageToFile(nullptr, "x.pdf", ""), -1);
    QCOMPARE(PdfCloseMerge(nullptr, nullptr), -1);

    // A handle of the other kind is refused, not misread.
    void *merge = PdfOpenMerge();
    QVERIFY(merge);
    QCOMPARE(PdfGetSrcPageCount(merge), -1);
    QCOMPARE(PdfCloseSplit(merge), -1);
    void *split = openSplit(marked(QStringLiteral("ten.pdf"), 10));
    QVERIFY(split);
    QCOMPARE(PdfMergePageToFile(split, "x.pdf", ""), -1);
    QCOMPARE(PdfCloseMerge(split, nullptr), -1);
    QCOMPARE(PdfCloseSplit(split), 0);
    QCOMPARE(PdfCloseMerge(merge, nullptr), 0);
}

void TstTarnivel::extract_data()
{
    // Pages are 0-based source indices, while markers count from 1. Index 3 therefore carries
    // "P4", and {3, 4, 5} expects P4, P5, P6.
    QTest::addColumn<QList<int>>("pages");
    QTest::addColumn<QStringList>("texts");
    QTest::newRow("first page") << QList<int>{0} << markers({1});
    QTest::newRow("a run") << QList<int>{3, 4, 5} << markers({4, 5, 6});
    QTest::newRow("every third") << QList<int>{0, 3, 6, 9} << markers({1, 4, 7, 10});
    QTest::newRow("in the order given") << QList<int>{9, 0} << markers({10, 1});
    // One index may appear twice, and it gives two output pages.
    QTest::newRow("a page twice") << QList<int>{2, 2} << markers({3, 3});
    QTest::newRow("all") << QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9} << markers({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
}

void TstTarnivel::extract()
{
    QFETCH(QList<int>, pages);
    QFETCH(QStringList, texts);
    void *h = openSplit(marked(QStringLiteral("ten.pdf"), 10));
    QVERIFY(h);
    // The output file is named after the data tag, so each row writes its own file.
    const QString out = file(QStringLiteral("extract-%1.pdf").arg(QTest::currentDataTag()));
    // The return value is the number of pages written: the list's length, repeats included.
    QCOMPARE(extractPages(h, out, std::vector<int>(pages.begin(), pages.end())), pages.size());
    PdfCloseSplit(h);
    QCOMPARE(pdffix::pageTexts(out), texts);
    // pageObjectCount counts every /Type /Page object, reachable or not. This shows that no
    // unlisted page was copied, and that "a page twice" writes two page objects rather than one
    // shared object.
    QCOMPARE(pdffix::pageObjectCount(out), pages.size());
}

void TstTarnivel::extractRefusesBadLists_data()
{
    QTest::addColumn<QList<int>>("pages");
    // The rows cover an empty list, a negative index, and index 10 in a ten-page document, whose
    // valid indices are 0 to 9.
    QTest::newRow("no page") << QList<int>{};
    QTest::newRow("below the first") << QList<int>{0, -1};
    QTest::newRow("past the last") << QList<int>{9, 10};
}

void TstTarnivel::extractRefusesBadLists()
{
    QFETCH(QList<int>, pages);
    void *h = openSplit(marked(QStringLiteral("ten.pdf"), 10));
    QVERIFY(h);
    const QString out = file(QStringLiteral("refused.pdf"));
    std::vector<int> list(pages.begin(), pages.end());
    int none = 0;
    // An empty vector need not give a usable pointer, so the address of a local int is passed with
    // a count of 0.
    QCOMPARE(PdfExtractPageToFile(h, utf8(out).constData(), int(list.size()), list.empty() ? &none : list.data()), -1);
    // A refused list creates no output file at all.
    QVERIFY(!QFileInfo::exists(out));
    // The handle stays usable after a refused call.
    QCOMPARE(extractPages(h, out, {0}), 1);
    PdfCloseSplit(h);
    // The file is removed so the next row's existence check starts from nothing.
    QVERIFY(QFile::remove(out));
}

// Each of the ten pages draws a different image from one resource dictionary shared by all pages.
// Copying a page's resources whole would bring all ten images along.
void TstTarnivel::extractKeepsOnlyUsedResources()
{
    QList<pdffix::Page> pages = pdffix::markedPages(10);
    for (int i = 0; i < pages.size(); ++i)
        pages[i].image = i;
    pdffix::Options options;
    options.sharedImages = 10;
    const QString src = file(QStringLiteral("images.pdf"));
    QVERIFY(pdffix::write(src, pages, options));
    // Confirms the source holds all ten images before any extraction.
    QCOMPARE(pdffix::imageCount(src), 10);

    void *h = openSplit(src);
    QVERIFY(h);
    const QString one = file(QStringLiteral("images-one.pdf"));
    const QString two = file(QStringLiteral("images-two.pdf"));
    QCOMPARE(extractPages(h, one, {4}), 1);
    QCOMPARE(extractPages(h, two, {0, 9}), 2);
    PdfCloseSplit(h);
    QCOMPARE(pdffix::imageCount(one), 1);
    QCOMPARE(pdffix::imageCount(two), 2);
    QCOMPARE(pdffix::pageTexts(two), markers({1, 10}));
    // With 64 KiB images, the ten-image source is over 640 KiB, so a fifth of it is over 128 KiB.
    // A one-page part with a single image has to stay below that.
    QVERIFY(QFileInfo(one).size() < QFileInfo(src).size() / 5);
}

void TstTarnivel::extractKeepsResourcesReachedIndirectly()
{
    // Page 1 draws image 2 through a form whose resources are the shared
    // dictionary; page 2 names image 5 as "/Im#35"; a default colour space
    // applies without being named.
    QList<pdffix::Page> pages = pdffix::markedPages(3);
    // Image 2 is reached only through a form XObject. The extraction must look into the form's own
    // resources to keep it.
    pages[0].formImage = 2;
    pages[1].image = 5;
    pdffix::Options options;
    options.sharedImages = 8;
    // In PDF name syntax "#35" is the hexadecimal escape for '5', so the content's "/Im#35" has to
    // be matched to the resource key "/Im5".
    options.escapedNames = true;
    options.defaultColorSpace = true;
    const QString src = file(QStringLiteral("indirect.pdf"));
    QVERIFY(pdffix::write(src, pages, options));

    void *h = openSplit(src);
    QVERIFY(h);
    const QString first = file(QStringLiteral("indirect-1.pdf"));
    const QString second = file(QStringLiteral("indirect-2.pdf"));
    const QString third = file(QStringLiteral("indirect-3.pdf"));
    QCOMPARE(extractPages(h, first, {0}), 1);
    QCOMPARE(extractPages(h, second, {1}), 1);
    QCOMPARE(extractPages(h, third, {2}), 1);
    PdfCloseSplit(h);
    // At page level only the form "/Fm2" is kept, yet one image survives: the one the form draws.
    QCOMPARE(pdffix::resourceNames(first, 0, QStringLiteral("/XObject")), QStringList{QStringLiteral("/Fm2")});
    QCOMPARE(pdffix::imageCount(first), 1);
    // The escaped name in the content has been matched to the key "/Im5", and only that image is
    // kept.
    QCOMPARE(pdffix::resourceNames(second, 0, QStringLiteral("/XObject")), QStringList{QStringLiteral("/Im5")});
    QCOMPARE(pdffix::imageCount(second), 1);
    // The third page draws no image, so no image is copied into its part.
    QCOMPARE(pdffix::imageCount(third), 0);
    // Every part keeps "/DefaultRGB", though no content names it. Every part also keeps the font
    // "/F1" that draws the markers.
    for (const QString &out : {first, second, third}) {
        QCOMPARE(pdffix::resourceNames(out, 0, QStringLiteral("/ColorSpace")), QStringList{QStringLiteral("/DefaultRGB")});
        QCOMPARE(pdffix::resourceNames(out, 0, QStringLiteral("/Font")), QStringList{QStringLiteral("/F1")});
    }
    QCOMPARE(pdffix::pageTexts(second), markers({2}));
}

void TstTarnivel::extractKeepsLinks_data()
{
    QTest::addColumn<bool>("named");
    QTest::newRow("page references") << false;
    QTest::newRow("named destinations") << true;
}

void TstTarnivel::extractKeepsLinks()
{
    // Runs the same links once as page references and once as named destinations.
    QFETCH(bool, named);
    QList<pdffix::Page> pages = pdffix::markedPages(5);
    pages[0].linkTo = 3;  // forward, to a page copied after it
    pages[3].linkTo = 0;  // backward
    pages[1].linkTo = 4;  // to a page left out
    pages[1].uri = QStringLiteral("https://example.org/");
    pdffix::Options options;
    options.namedLinks = named;
    const QString src = file(QStringLiteral("links-%1.pdf").arg(named));
    QVERIFY(pdffix::write(src, pages, options));

    void *h = openSplit(src);
    QVERIFY(h);
    const QString out = file(QStringLiteral("links-out-%1.pdf").arg(named));
    // Extracting source pages 0, 1 and 3 renumbers them 0, 1 and 2 in the output.
    QCOMPARE(extractPages(h, out, {0, 1, 3}), 3);
    PdfCloseSplit(h);
    // The forward link from source page 0 to source page 3 now leads to output index 2.
    QCOMPARE(pdffix::linkTargets(out, 0), QList<int>{2});
    // The backward link, now on output index 2, still leads to output index 0.
    QCOMPARE(pdffix::linkTargets(out, 2), QList<int>{0});
    // The link to a page left out leads nowhere, and the page is not dragged along.
    QCOMPARE(pdffix::linkTargets(out, 1), (QList<int>{-1, -2}));
    // Three page objects show that following the link to page 4 did not copy that page.
    QCOMPARE(pdffix::pageObjectCount(out), 3);
    QCOMPARE(pdffix::pageTexts(out), markers({1, 2, 4}));
}

void TstTarnivel::extractKeepsFormFieldsAndLabels()
{
    // Fields sit on source pages 1 and 2 of four. Extracting pages 2 and 3 must drop "alpha",
    // whose widget is on a page left out.
    QList<pdffix::Page> pages = pdffix::markedPages(4);
    pages[1].field = QStringLiteral("alpha");
    pages[2].field = QStringLiteral("beta");
    pdffix::Options options;
    options.pageLabels = true;
    const QString src = file(QStringLiteral("form.pdf"));
    QVERIFY(pdffix::write(src, pages, options));
    QCOMPARE(pdffix::fieldNames(src), (QStringList{QStringLiteral("alpha"), QStringLiteral("beta")}));

    void *h = openSplit(src);
    QVERIFY(h);
    const QString out = file(QStringLiteral("form-out.pdf"));
    QCOMPARE(extractPages(h, out, {2, 3}), 2);
    PdfCloseSplit(h);
    QCOMPARE(pdffix::fieldNames(out), QStringList{QStringLiteral("beta")});
    // Labels keep the source's numbering, so the output shows "A-3" and "A-4" rather than starting
    // again at "A-1".
    QCOMPARE(pdffix::pageLabels(out), (QStringList{QStringLiteral("A-3"), QStringLiteral("A-4")}));
}

void TstTarnivel::encrypted_data()
{
    // Per row: the source's user password, its owner password, the password passed to open, and
    // whether the split open should succeed.
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("owner");
    QTest::addColumn<QString>("given");
    QTest::addColumn<bool>("opens");
    QTest::newRow("right password") << "secret" << "" << "secret" << true;
    QTest::newRow("owner password") << "secret" << "master" << "master" << true;
    QTest::newRow("wrong password") << "secret" << "" << "guess" << false;
    QTest::newRow("no password") << "secret" << "" << "" << false;
    // Only an owner password is set, so the document opens without any password.
    QTest::newRow("restrictions only") << "" << "master" << "" << true;
    // Neither password is set, so the file is not encrypted and the given password is simply
    // unused.
    QTest::newRow("password not needed") << "" << "" << "anything" << true;
    // The run's one password goes to every document: one that opens without
    // a password must not be refused for a password meant for another.
    QTest::newRow("restrictions only, another document's password") << "" << "master" << "other" << true;
}

void TstTarnivel::encrypted()
{
    QFETCH(QString, user);
    QFETCH(QString, owner);
    QFETCH(QString, given);
    QFETCH(bool, opens);
    pdffix::Options options;
    options.userPassword = user;
    options.ownerPassword = owner;
    // The data tag is part of both the source and output names, so no row reads another row's
    // files.
    const QString src = file(QStringLiteral("enc-%1.pdf").arg(QTest::currentDataTag()));
    QVERIFY(pdffix::write(src, pdffix::markedPages(3), options));

    void *h = openSplit(src, given);
    QCOMPARE(h != nullptr, opens);
    if (!h)
        return;
    QCOMPARE(PdfGetSrcPageCount(h), 3);
    const QString out = file(QStringLiteral("enc-out-%1.pdf").arg(QTest::currentDataTag()));
    // Extracts source index 1, whose marker is "P2".
    QCOMPARE(extractPages(h, out, {1}), 1);
    PdfCloseSplit(h);
    // A part is protected as its source was, and the same password opens it.
    const bool protectedSource = !user.isEmpty() || !owner.isEmpty();
    QCOMPARE(pdffix::isEncrypted(out), protectedSource);
    // The reader gets the given password only when a user password exists. This shows that a part
    // whose source had restrictions only still opens with no password.
    QCOMPARE(pdffix::pageText(out, 1, user.isEmpty() ? QString() : given), QStringLiteral("P2"));
    // The part reopens with the same given password, even "anything" or "other" on a part that
    // needs none.
    void *again = openSplit(out, given);
    QVERIFY(again);
    PdfCloseSplit(again);
}

void TstTarnivel::keyLengthLeftOut_data()
{
    // Each cipher is written with the key length missing, then carried through both extraction and
    // merging.
    QTest::addColumn<QString>("way");
    QTest::addColumn<bool>("rc4");
    QTest::newRow("AES, extract") << "extract" << false;
    QTest::newRow("AES, merge") << "merge" << false;
    // qpdf reads it with a 128-bit key: 40 bits written in would lock every page.
    QTest::newRow("RC4 128, extract") << "extract" << true;
    QTest::newRow("RC4 128, merge") << "merge" << true;
}

void TstTarnivel::keyLengthLeftOut()
{
    QFETCH(QString, way);
    QFETCH(bool, rc4);
    const QString password = QStringLiteral("secret");
    pdffix::Options options;
    options.userPassword = password;
    // Exactly one of the two flags is set in each row.
    options.aesWithoutKeyLength = !rc4;
    options.rc4WithoutKeyLength = rc4;
    const QString src = file(rc4 ? QStringLiteral("rc4-no-length.pdf") : QStringLiteral("aes-no-length.pdf"));
    QVERIFY(pdffix::write(src, pdffix::markedPages(3), options));
    // Poppler guesses 40 bits for such an RC4 source and reads nothing; qpdf reads it.
    if (rc4)
        QCOMPARE(pdffix::pageCount(src, password), 3);
    else
        QCOMPARE(pdffix::pageTexts(src, password), markers({1, 2, 3}));

    const QString out = file(QStringLiteral("no-length-%1-%2.pdf").arg(way).arg(rc4));
    // Extraction takes source index 1 only, while merging takes the whole three-page source.
    if (way == QLatin1String("extract")) {
        void *h = openSplit(src, password);
        QVERIFY(h);
        QCOMPARE(extractPages(h, out, {1}), 1);
        PdfCloseSplit(h);
    } else {
        void *m = PdfOpenMerge();
        QCOMPARE(PdfMergePageToFile(m, utf8(src).constData(), utf8(password).constData()), 3);
        QCOMPARE(PdfCloseMerge(m, utf8(out).constData()), 0);
    }
    // The output is protected as its source was, and its pages can be read.
    QVERIFY(pdffix::isEncrypted(out));
    // Extraction expects "P2" alone; merging expects all three markers.
    QCOMPARE(pdffix::pageTexts(out, password), way == QLatin1String("extract") ? markers({2}) : markers({1, 2, 3}));
}

void TstTarnivel::unicodePathAndPassword()
{
    // The folder and file names contain non-ASCII characters and spaces. Both reach the library
    // through utf8().
    const QString folder = file(QStringLiteral("文档 目录"));
    QVERIFY(QDir().mkpath(folder));
    const QString src = folder + QStringLiteral("/合同 草稿.pdf");
    pdffix::Options options;
    options.userPassword = QStringLiteral("密码123");
    QVERIFY(pdffix::write(src, pdffix::markedPages(4), options));

    // A prefix of the right password is refused.
    QVERIFY(!openSplit(src, QStringLiteral("密码")));
    void *h = openSplit(src, QStringLiteral("密码123"));
    QVERIFY(h);
    const QString out = folder + QStringLiteral("/合同 草稿.1-2-3.pdf");
    // Indices 1 and 2 give markers P2 and P3.
    QCOMPARE(extractPages(h, out, {1, 2}), 2);
    const QString pieces = folder + QStringLiteral("/合同 草稿.切.pdf");
    // Four pages cut into 2 columns and 1 row give 8 pieces.
    QCOMPARE(cutPages(h, pieces, 2, 1), 8);
    PdfCloseSplit(h);
    QCOMPARE(pdffix::pageTexts(out, QStringLiteral("密码123")), markers({2, 3}));
    // The pieces stay protected with the same password.
    QCOMPARE(pdffix::pageCount(pieces, QStringLiteral("密码123")), 8);
}

void TstTarnivel::cut_data()
{
    // horizontal is the number of columns and vertical the number of rows. pieceSize is each
    // piece's size as shown after rotation. texts lists what the pieces of one page show, in
    // output order: row by row from the top, left to right.
    QTest::addColumn<int>("horizontal");
    QTest::addColumn<int>("vertical");
    QTest::addColumn<int>("rotate");
    QTest::addColumn<QRectF>("crop");
    QTest::addColumn<QSizeF>("pieceSize");
    QTest::addColumn<QStringList>("texts");

    // A null rectangle means the page has no crop box.
    const QRectF none;
    // The page is 600 x 800 with "TL", "TR", "BL", "BR" in its corners as stored.
    QTest::newRow("2 x 2") << 2 << 2 << 0 << none << QSizeF(300, 400)
                           << QStringList{"TL", "TR", "BL", "BR"};
    QTest::newRow("2 across") << 2 << 1 << 0 << none << QSizeF(300, 800)
                              << QStringList{"TL BL", "TR BR"};
    QTest::newRow("2 down") << 1 << 2 << 0 << none << QSizeF(600, 400)
                            << QStringList{"TL TR", "BL BR"};
    QTest::newRow("1 x 1") << 1 << 1 << 0 << none << QSizeF(600, 800)
                           << QStringList{"TL TR BL BR"};
    // Turned a quarter clockwise, the page shows 800 x 600 with TL at the top right.
    QTest::newRow("rotated 90") << 2 << 2 << 90 << none << QSizeF(400, 300)
                                << QStringList{"BL", "TL", "BR", "TR"};
    // Turned half a turn, the page shows BR at the top left, so the first piece holds BR.
    QTest::newRow("rotated 180") << 2 << 2 << 180 << none << QSizeF(300, 400)
                                 << QStringList{"BR", "BL", "TR", "TL"};
    QTest::newRow("rotated 270") << 2 << 2 << 270 << none << QSizeF(400, 300)
                                 << QStringList{"TR", "BR", "TL", "BL"};
    // Only the crop box is cut: its left half with TL and BL, its right half empty.
    QTest::newRow("crop box") << 2 << 1 << 0 << QRectF(0, 0, 400, 800) << QSizeF(200, 800)
                              << QStringList{"TL BL", ""};
    // Cropped to 400 x 800 and turned, it shows 800 x 400 with its left edge on top.
    QTest::newRow("crop box rotated") << 2 << 1 << 90 << QRectF(0, 0, 400, 800) << QSizeF(400, 400)
                                      << QStringList{"BL", "TL"};
}

void TstTarnivel::cut()
{
    QFETCH(int, horizontal);
    QFETCH(int, vertical);
    QFETCH(int, rotate);
    QFETCH(QRectF, crop);
    QFETCH(QSizeF, pieceSize);
    QFETCH(QStringList, texts);

    pdffix::Page page;
    page.rotate = rotate;
    page.crop = crop;
    // PDF coordinates grow upward, so y = 760 is near the top of the 800-high page and y = 20 near
    // the bottom. x = 20 and x = 540 are near the left and right edges.
    page.texts = {{20, 760, QStringLiteral("TL")}, {540, 760, QStringLiteral("TR")},
                  {20, 20, QStringLiteral("BL")}, {540, 20, QStringLiteral("BR")}};
    // Spaces in the data tag are replaced so the file names contain none.
    const QString tag = QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('_'));
    const QString src = file(QStringLiteral("corners-%1.pdf").arg(tag));
    // The source has two identical pages, so the output holds twice the pieces and the texts
    // repeat.
    QVERIFY(pdffix::write(src, {page, page}));

    void *h = openSplit(src);
    QVERIFY(h);
    const QString out = file(QStringLiteral("corners-cut-%1.pdf").arg(tag));
    // For example, 2 × 2 on two pages returns 8.
    QCOMPARE(cutPages(h, out, horizontal, vertical), 2 * horizontal * vertical);
    PdfCloseSplit(h);

    const QList<QSizeF> sizes = pdffix::pageSizes(out);
    QCOMPARE(sizes.size(), 2 * horizontal * vertical);
    for (const QSizeF &s : sizes)
        QCOMPARE(s, pieceSize);
    QCOMPARE(pdffix::pageTexts(out), texts + texts);
}

void TstTarnivel::cutRefusesRunawayCounts_data()
{
    QTest::addColumn<int>("horizontal");
    QTest::addColumn<int>("vertical");
    // Rows with zero columns, zero rows, or negative counts.
    QTest::newRow("no columns") << 0 << 2;
    QTest::newRow("no rows") << 2 << 0;
    QTest::newRow("negative") << -3 << -3;
    // On ten pages, 9999 by 9999 would be 999,800,010 pieces. That still fits in a 32-bit int, yet
    // it must be refused.
    QTest::newRow("beyond the bound") << 9999 << 9999;
    // The product of 2147483647 with itself overflows a 32-bit int, so the row shows the count is
    // not computed in a way that wraps back into a valid range.
    QTest::newRow("beyond 32 bits") << 2147483647 << 2147483647;
}

void TstTarnivel::cutRefusesRunawayCounts()
{
    QFETCH(int, horizontal);
    QFETCH(int, vertical);
    void *h = openSplit(marked(QStringLiteral("ten.pdf"), 10));
    QVERIFY(h);
    const QString out = file(QStringLiteral("runaway.pdf"));
    // Every row is refused with -1, leaves no output, and leaves no hidden ".tarnivel-" file.
    QCOMPARE(cutPages(h, out, horizontal, vertical), -1);
    QVERIFY(!QFileInfo::exists(out));
    QVERIFY(leftovers(m_dir.path()).isEmpty());
    PdfCloseSplit(h);
}

void TstTarnivel::cutStaysSmall()
{
    QList<pdffix::Page> pages = pdffix::markedPages(10);
    for (int i = 0; i < pages.size(); ++i)
        pages[i].image = i;
    pdffix::Options options;
    options.sharedImages = 10;
    const QString src = file(QStringLiteral("cut-images.pdf"));
    QVERIFY(pdffix::write(src, pages, options));

    void *h = openSplit(src);
    QVERIFY(h);
    const QString out = file(QStringLiteral("cut-images-3x3.pdf"));
    // 10 pages × 3 × 3 gives 90 pieces.
    QCOMPARE(cutPages(h, out, 3, 3), 90);
    PdfCloseSplit(h);
    // The nine pieces of a page share its image, so the output still holds ten images rather than
    // ninety.
    QCOMPARE(pdffix::imageCount(out), 10);
    // The size limit is 110% of the source, computed in integers as size * 11 / 10.
    QVERIFY2(QFileInfo(out).size() < QFileInfo(src).size() * 11 / 10,
             qPrintable(QStringLiteral("%1 against %2").arg(QFileInfo(out).size()).arg(QFileInfo(src).size())));
}

void TstTarnivel::cutKeepsAnnotationsAndLinks()
{
    QList<pdffix::Page> pages = pdffix::markedPages(2);
    // The field's value "filled" is shown at the page's bottom right, and the link sits at its
    // bottom left.
    pages[0].field = QStringLiteral("filled"); // shown at the bottom right
    pages[0].linkTo = 1;                       // link at the bottom left
    const QString src = file(QStringLiteral("cut-annots.pdf"));
    QVERIFY(pdffix::write(src, pages));

    void *h = openSplit(src);
    QVERIFY(h);
    const QString out = file(QStringLiteral("cut-annots-2x2.pdf"));
    // Two pages cut 2 by 2 give 8 pieces. Page 1 becomes indices 0–3 in TL, TR, BL, BR order, and
    // page 2 becomes indices 4–7.
    QCOMPARE(cutPages(h, out, 2, 2), 8);
    PdfCloseSplit(h);
    const QStringList texts = pdffix::pageTexts(out);
    QCOMPARE(texts.at(0), QStringLiteral("P1"));
    // Index 3 is page 1's bottom-right piece, where the field's appearance is drawn.
    QCOMPARE(texts.at(3), QStringLiteral("filled"));
    // The link sits on the bottom left piece and leads to the top left piece of page 2.
    QCOMPARE(pdffix::linkTargets(out, 2), QList<int>{4});
    // The top-left piece, which holds "P1", carries no link.
    QVERIFY(pdffix::linkTargets(out, 0).isEmpty());
}

void TstTarnivel::writesAtomically()
{
    const QString src = marked(QStringLiteral("ten.pdf"), 10);
    const QString out = file(QStringLiteral("existing.pdf"));
    {
        QFile f(out);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Known contents, so any partial write would show.
        f.write("old contents");
    }
    void *h = openSplit(src);
    QVERIFY(h);
    // A failing call leaves the file there as it was.
    QCOMPARE(extractPages(h, out, {42}), -1);
    // Zero columns are refused.
    QCOMPARE(cutPages(h, out, 0, 1), -1);
    {
        QFile f(out);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("old contents"));
    }
    // A folder that does not exist gives a failure that says why, and nothing else.
    QCOMPARE(extractPages(h, file(QStringLiteral("no/such/folder/x.pdf")), {0}), TARNIVEL_SYSTEM_ERROR - ENOENT);
    // A complete document replaces it.
    QCOMPARE(extractPages(h, out, {1}), 1);
    PdfCloseSplit(h);
    QCOMPARE(pdffix::pageTexts(out), markers({2}));
    // No hidden ".tarnivel-" file is left after the failures or the success.
    QVERIFY(leftovers(m_dir.path()).isEmpty());
}

void TstTarnivel::refusesToOverwriteInput()
{
    const QString src = file(QStringLiteral("precious.pdf"));
    QVERIFY(pdffix::write(src, pdffix::markedPages(3)));
    const qint64 size = QFileInfo(src).size();
    const QString alias = file(QStringLiteral("alias.pdf"));
    // QFile::link makes a symbolic link, so the alias names the same file by another path.
    QVERIFY(QFile::link(src, alias));

    void *h = openSplit(src);
    QVERIFY(h);
    // The input file is refused as output when named directly, through "./", or through the link.
    // Cutting into it is refused too.
    QCOMPARE(extractPages(h, src, {0}), -1);
    QCOMPARE(extractPages(h, file(QStringLiteral("./precious.pdf")), {0}), -1);
    QCOMPARE(extractPages(h, alias, {0}), -1);
    QCOMPARE(cutPages(h, src, 2, 2), -1);
    PdfCloseSplit(h);

    void *m = PdfOpenMerge();
    QVERIFY(m);
    QCOMPARE(PdfMergePageToFile(m, utf8(src).constData(), ""), 3);
    // Closing a merge into one of its own sources is refused as well.
    QCOMPARE(PdfCloseMerge(m, utf8(src).constData()), -1);

    // The source keeps its size and its three pages.
    QCOMPARE(QFileInfo(src).size(), size);
    QCOMPARE(pdffix::pageTexts(src), markers({1, 2, 3}));
    QVERIFY(leftovers(m_dir.path()).isEmpty());
}

void TstTarnivel::merge()
{
    const QString a = marked(QStringLiteral("merge-a.pdf"), 2);
    QList<pdffix::Page> bPages = pdffix::markedPages(3);
    for (pdffix::Page &p : bPages)
        p.texts[0].text.replace(QLatin1Char('P'), QLatin1Char('Q'));
    bPages[0].linkTo = 2;
    bPages[1].field = QStringLiteral("gamma");
    const QString b = file(QStringLiteral("merge-b.pdf"));
    QVERIFY(pdffix::write(b, bPages));

    void *m = PdfOpenMerge();
    QVERIFY(m);
    QCOMPARE(PdfMergePageToFile(m, utf8(a).constData(), ""), 2);
    QCOMPARE(PdfMergePageToFile(m, utf8(b).constData(), ""), 3);
    // The same source may be added more than once.
    QCOMPARE(PdfMergePageToFile(m, utf8(a).constData(), ""), 2);
    const QString out = file(QStringLiteral("merged.pdf"));
    QCOMPARE(PdfCloseMerge(m, utf8(out).constData()), 0);
    // "Q2 gamma" shows that the field's value is drawn on B's second page.
    QCOMPARE(pdffix::pageTexts(out), (QStringList{"P1", "P2", "Q1", "Q2 gamma", "Q3", "P1", "P2"}));
    // B's link from its page 0 to its page 2 now leads to output index 4, because A's two pages
    // come first: 2 + 2 = 4.
    QCOMPARE(pdffix::linkTargets(out, 2), QList<int>{4});
    // Only B has a field, so "gamma" appears once.
    QCOMPARE(pdffix::fieldNames(out), QStringList{QStringLiteral("gamma")});
}

void TstTarnivel::formAppearanceFlag_data()
{
    // Each source's /NeedAppearances (-1 none, 0 false, 1 true); a single
    // source is split, several are merged in this order.
    QTest::addColumn<QList<int>>("flags");
    QTest::addColumn<bool>("expected");
    QTest::newRow("split, asked") << QList<int>{1} << true;
    QTest::newRow("split, false") << QList<int>{0} << false;
    QTest::newRow("split, none") << QList<int>{-1} << false;
    QTest::newRow("merge, asked first") << QList<int>{1, 0} << true;
    QTest::newRow("merge, asked after false") << QList<int>{0, 1} << true;
    QTest::newRow("merge, asked after none") << QList<int>{-1, 1} << true;
    // -2 marks a source with no form at all, set up in formAppearanceFlag.
    QTest::newRow("merge, asked after a plain page") << QList<int>{-2, 1} << true;
    // The flag ends up true only when some source asks for it.
    QTest::newRow("merge, never asked") << QList<int>{0, -1} << false;
}

void TstTarnivel::formAppearanceFlag()
{
    QFETCH(QList<int>, flags);
    QFETCH(bool, expected);
    QStringList sources;
    for (int i = 0; i < flags.size(); ++i) {
        QList<pdffix::Page> pages = pdffix::markedPages(2);
        // Only sources with a form get a field, on page index 1.
        if (flags.at(i) > -2) // -2: no form at all
            pages[1].field = QStringLiteral("f%1").arg(i);
        pdffix::Options options;
        // qMax turns -2 into -1, so a source without a form also carries no /NeedAppearances.
        options.needAppearances = qMax(flags.at(i), -1);
        sources << file(QStringLiteral("flag-%1.pdf").arg(i));
        QVERIFY(pdffix::write(sources.last(), pages, options));
    }
    const QString out = file(QStringLiteral("flag-out.pdf"));
    // Removes any earlier row's output, so a stale file cannot pass the checks.
    QFile::remove(out);
    if (sources.size() == 1) {
        void *h = openSplit(sources.first());
        QVERIFY(h);
        // Extracts page index 1, the page that holds the field.
        QCOMPARE(extractPages(h, out, {1}), 1);
        PdfCloseSplit(h);
    } else {
        void *m = PdfOpenMerge();
        QVERIFY(m);
        for (const QString &source : sources)
            QCOMPARE(PdfMergePageToFile(m, utf8(source).constData(), ""), 2);
        QCOMPARE(PdfCloseMerge(m, utf8(out).constData()), 0);
    }
    QCOMPARE(pdffix::needAppearances(out), expected);
    // Fields survive in every case, so the flag is checked on a document that actually has a form.
    QVERIFY(!pdffix::fieldNames(out).isEmpty());
}

void TstTarnivel::mergeSkipsBrokenSources()
{
    const QString a = marked(QStringLiteral("merge-a.pdf"), 2);
    const QString broken = file(QStringLiteral("broken.pdf"));
    {
        QFile f(broken);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // A PDF header followed by text that has no PDF structure.
        f.write("%PDF-1.4\nthis is not really a PDF document\n");
    }
    pdffix::Options options;
    // The password "other" is never passed, so the locked source is refused with an empty
    // password.
    options.userPassword = QStringLiteral("other");
    const QString locked = file(QStringLiteral("locked.pdf"));
    QVERIFY(pdffix::write(locked, pdffix::markedPages(5), options));

    void *m = PdfOpenMerge();
    QVERIFY(m);
    QCOMPARE(PdfMergePageToFile(m, utf8(a).constData(), ""), 2);
    QCOMPARE(PdfMergePageToFile(m, utf8(broken).constData(), ""), TARNIVEL_DAMAGED_ERROR);
    QCOMPARE(PdfMergePageToFile(m, utf8(locked).constData(), ""), TARNIVEL_PASSWORD_ERROR);
    QCOMPARE(PdfMergePageToFile(m, utf8(file(QStringLiteral("gone.pdf"))).constData(), ""),
             TARNIVEL_SYSTEM_ERROR - ENOENT);
    // After three failed sources the handle still accepts more.
    QCOMPARE(PdfMergePageToFile(m, utf8(a).constData(), ""), 2);
    const QString out = file(QStringLiteral("merged-skipping.pdf"));
    QCOMPARE(PdfCloseMerge(m, utf8(out).constData()), 0);
    // Only the two copies of A come out; the failed sources add nothing.
    QCOMPARE(pdffix::pageTexts(out), (QStringList{"P1", "P2", "P1", "P2"}));
}

void TstTarnivel::mergeWithNothingWritesNothing()
{
    const QString out = file(QStringLiteral("merged-nothing.pdf"));
    void *m = PdfOpenMerge();
    QVERIFY(m);
    // Closing a merge that holds no pages returns -1 and creates no file.
    QCOMPARE(PdfCloseMerge(m, utf8(out).constData()), -1);
    QVERIFY(!QFileInfo::exists(out));

    // Released without writing.
    m = PdfOpenMerge();
    QCOMPARE(PdfMergePageToFile(m, utf8(marked(QStringLiteral("merge-a.pdf"), 2)).constData(), ""), 2);
    // A null output path releases the handle, returns 0, and writes nothing.
    QCOMPARE(PdfCloseMerge(m, nullptr), 0);
    QVERIFY(!QFileInfo::exists(out));

    // An output folder that does not exist.
    m = PdfOpenMerge();
    QCOMPARE(PdfMergePageToFile(m, utf8(marked(QStringLiteral("merge-a.pdf"), 2)).constData(), ""), 2);
    // A missing output folder gives the ENOENT code, and no hidden ".tarnivel-" file is left
    // behind.
    QCOMPARE(PdfCloseMerge(m, utf8(file(QStringLiteral("none/merged.pdf"))).constData()), TARNIVEL_SYSTEM_ERROR - ENOENT);
    QVERIFY(leftovers(m_dir.path()).isEmpty());
}

void TstTarnivel::mergeEncrypted()
{
    pdffix::Options options;
    options.userPassword = QStringLiteral("共同");
    const QString a = file(QStringLiteral("merge-enc-a.pdf"));
    const QString b = file(QStringLiteral("merge-enc-b.pdf"));
    QVERIFY(pdffix::write(a, pdffix::markedPages(2), options));
    QVERIFY(pdffix::write(b, pdffix::markedPages(1), options));

    void *m = PdfOpenMerge();
    QCOMPARE(PdfMergePageToFile(m, utf8(a).constData(), utf8(QStringLiteral("共同")).constData()), 2);
    QCOMPARE(PdfMergePageToFile(m, utf8(b).constData(), utf8(QStringLiteral("共同")).constData()), 1);
    // The wrong password refuses only that call; the pages already added remain.
    QCOMPARE(PdfMergePageToFile(m, utf8(b).constData(), "wrong"), TARNIVEL_PASSWORD_ERROR);
    const QString out = file(QStringLiteral("merged-enc.pdf"));
    QCOMPARE(PdfCloseMerge(m, utf8(out).constData()), 0);
    QVERIFY(pdffix::isEncrypted(out));
    // The output opens with the shared password and holds P1 and P2 from a, then P1 from b.
    QCOMPARE(pdffix::pageTexts(out, QStringLiteral("共同")), (QStringList{"P1", "P2", "P1"}));
}

void TstTarnivel::mergeKeepsPasswordProtection_data()
{
    // Per source: "" plain, "user" protected by the run's password, "owner"
    // restrictions only (opens without a password).
    QTest::addColumn<QStringList>("kinds");
    QTest::newRow("plain, then protected") << QStringList{"", "user"};
    QTest::newRow("restricted, then protected") << QStringList{"owner", "user"};
    QTest::newRow("protected, then restricted") << QStringList{"user", "owner", ""};
}

void TstTarnivel::mergeKeepsPasswordProtection()
{
    QFETCH(QStringList, kinds);
    const QString password = QStringLiteral("共同");
    void *m = PdfOpenMerge();
    QStringList expected;
    for (int i = 0; i < kinds.size(); ++i) {
        pdffix::Options options;
        if (kinds.at(i) == QLatin1String("user"))
            options.userPassword = password;
        if (kinds.at(i) == QLatin1String("owner"))
            options.ownerPassword = QStringLiteral("master");
        const QString src = file(QStringLiteral("protect-%1-%2.pdf").arg(QTest::currentDataTag()).arg(i));
        QVERIFY(pdffix::write(src, pdffix::markedPages(1), options));
        // The run's one password goes to every source, including plain and restricted ones that
        // need none. Each source must still be accepted.
        QCOMPARE(PdfMergePageToFile(m, utf8(src).constData(), utf8(password).constData()), 1);
        expected << QStringLiteral("P1");
    }
    const QString out = file(QStringLiteral("protect-%1.pdf").arg(QTest::currentDataTag()));
    QCOMPARE(PdfCloseMerge(m, utf8(out).constData()), 0);
    // Pages that needed the password do not come out readable without it.
    QCOMPARE(pdffix::pageCount(out), -1);
    QCOMPARE(pdffix::pageTexts(out, password), expected);
}

void TstTarnivel::hiddenLayersStayHidden_data()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<QStringList>("hidden");
    QTest::newRow("extract") << "extract" << QStringList{"Hidden"};
    QTest::newRow("cut") << "cut" << QStringList{"Hidden"};
    QTest::newRow("merge after a document without layers") << "merge plain first" << QStringList{"Hidden"};
    // Each source brings its own layer, so the output lists two "Hidden" layers, in source order.
    QTest::newRow("merge of two documents with layers") << "merge two" << QStringList{"Hidden", "Hidden"};
}

void TstTarnivel::hiddenLayersStayHidden()
{
    QFETCH(QString, way);
    QFETCH(QStringList, hidden);
    QList<pdffix::Page> pages = pdffix::markedPages(3);
    pages[1].hiddenText = QStringLiteral("secret layer");
    const QString layered = file(QStringLiteral("layered.pdf"));
    QVERIFY(pdffix::write(layered, pages));
    QCOMPARE(pdffix::hiddenLayers(layered), QStringList{"Hidden"});
    const QString other = file(QStringLiteral("layered-other.pdf"));
    // A second file with the same pages, so "merge two" joins two separate layered documents.
    QVERIFY(pdffix::write(other, pages));
    const QString out = file(QStringLiteral("layers-%1.pdf").arg(QTest::currentDataTag()));

    if (way == QLatin1String("extract") || way == QLatin1String("cut")) {
        void *h = openSplit(layered);
        QVERIFY(h);
        // Cutting three pages 1 by 2 gives 6 pieces. Extraction takes page index 1, the page that
        // draws the hidden layer.
        QVERIFY(way == QLatin1String("cut") ? cutPages(h, out, 1, 2) == 6 : extractPages(h, out, {1}) == 1);
        PdfCloseSplit(h);
    } else {
        void *m = PdfOpenMerge();
        const QStringList sources = way == QLatin1String("merge two") ? QStringList{layered, other}
                                                                         : QStringList{marked(QStringLiteral("ten.pdf"), 10), layered};
        for (const QString &source : sources)
            QVERIFY(PdfMergePageToFile(m, utf8(source).constData(), "") > 0);
        QCOMPARE(PdfCloseMerge(m, utf8(out).constData()), 0);
    }
    // A layer the source hides by default does not show in the output.
    QCOMPARE(pdffix::hiddenLayers(out), hidden);
}

void TstTarnivel::mergeManySourcesWithFewDescriptors()
{
    // 300 one-page sources, each with its own marker from S0 to S299.
    const QString folder = file(QStringLiteral("many"));
    QVERIFY(QDir().mkpath(folder));
    const int count = 300;
    QStringList sources;
    for (int i = 0; i < count; ++i) {
        pdffix::Page page;
        page.texts << pdffix::Text{36, 700, QStringLiteral("S%1").arg(i)};
        const QString path = folder + QStringLiteral("/s%1.pdf").arg(i);
        QVERIFY(pdffix::write(path, {page}));
        sources << path;
    }

    struct rlimit saved;
    QCOMPARE(getrlimit(RLIMIT_NOFILE, &saved), 0);
    struct rlimit low = saved;
    // Only the soft limit is lowered, to 128 descriptors, well below the 300 sources. The hard
    // limit is untouched, so the old value can be restored.
    low.rlim_cur = 128;
    QCOMPARE(setrlimit(RLIMIT_NOFILE, &low), 0);
    void *m = PdfOpenMerge();
    int merged = 0;
    for (const QString &s : sources)
        merged += PdfMergePageToFile(m, utf8(s).constData(), "") == 1;
    const QString out = file(QStringLiteral("merged-many.pdf"));
    const int closed = PdfCloseMerge(m, utf8(out).constData());
    QCOMPARE(setrlimit(RLIMIT_NOFILE, &saved), 0);

    QCOMPARE(merged, count);
    QCOMPARE(closed, 0);
    QCOMPARE(pdffix::pageCount(out), count);
    // The last page, 300 counting from 1, shows "S299", so the order was kept.
    QCOMPARE(pdffix::pageText(out, count), QStringLiteral("S%1").arg(count - 1));
}

void TstTarnivel::concurrentHandles()
{
    const QString src = marked(QStringLiteral("ten.pdf"), 10);
    const QString folder = file(QStringLiteral("threads"));
    QVERIFY(QDir().mkpath(folder));
    // Six threads run three rounds each. Even threads split and odd threads merge, each with its
    // own handles. Failures go into an atomic counter that is checked once after every thread has
    // joined.
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 6; ++t) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < 3; ++round) {
                // Each file name carries the thread and round numbers, so no two threads write the
                // same path.
                const QString tag = QStringLiteral("%1/t%2-%3").arg(folder).arg(t).arg(round);
                if (t % 2 == 0) {
                    void *h = openSplit(src);
                    // Thread t extracts indices t and 9 - t, and cuts all ten pages 2 by 3 into 60
                    // pieces.
                    if (!h || extractPages(h, tag + QStringLiteral("-part.pdf"), {t, 9 - t}) != 2
                        || cutPages(h, tag + QStringLiteral("-cut.pdf"), 2, 3) != 60)
                        ++failures;
                    // Called even when the open failed; a null handle just returns -1, as
                    // callsWithoutHandle shows.
                    PdfCloseSplit(h);
                } else {
                    void *m = PdfOpenMerge();
                    // Merging ten.pdf twice gives 20 pages.
                    if (PdfMergePageToFile(m, utf8(src).constData(), "") != 10
                        || PdfMergePageToFile(m, utf8(src).constData(), "") != 10
                        || PdfCloseMerge(m, utf8(tag + QStringLiteral("-merged.pdf")).constData()) != 0)
                        ++failures;
                }
            }
        });
    }
    for (std::thread &t : threads)
        t.join();
    QCOMPARE(failures.load(), 0);
    // Thread 2's file from round 1 holds indices 2 and 7, which carry P3 and P8.
    QCOMPARE(pdffix::pageTexts(folder + QStringLiteral("/t2-1-part.pdf")), markers({3, 8}));
    QCOMPARE(pdffix::pageCount(folder + QStringLiteral("/t4-2-cut.pdf")), 60);
    // Thread 3's merge from round 0 holds two copies of the ten pages.
    QCOMPARE(pdffix::pageCount(folder + QStringLiteral("/t3-0-merged.pdf")), 20);
}

// Builds a main function with a QCoreApplication and no GUI, then runs every test slot.
QTEST_GUILESS_MAIN(TstTarnivel)
#include "tst_tarnivel.moc"
