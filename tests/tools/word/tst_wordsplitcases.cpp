// The Word split on documents that are hard to cut (tables across pages,
// pages below a table's repeated heading, tables with no paragraph
// between, table rows across cuts, wide ones
// with a note and a picture too, pages beginning inside paragraphs, changing
// page styles, headers and footers per page style, first-page headers,
// numbered lists, notes, frames and pictures, a picture across a page
// boundary, word art, a blank last page, tracked changes, columns, a
// template, manual line breaks across pages, a table that fills its page,
// paragraph spacing an older Word adds up):
// every part it reports written holds, page for page, what the office's
// own PDF export shows on the source's pages it names (the header a page's
// own position calls for; rows moved across a cut run on as one text over
// the parts), nothing of the other pages even hidden, and every part it
// cannot make right fails with its reason and leaves nothing.

#include "wordtestsupport.h"

#include "office/officetestsupport.h"
#include "office/ooxmlpackage.h"
#include "support/jobdriver.h"

#include "task/taskmetatypes.h"
#include "task/taskobject.h"
#include "tools/word/wordsplittask.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include "support/testshard.h"

#include <memory>

class TstWordSplitCases : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { registerTaskMetaTypes(); }
    void init();
    void cleanup();

    void hardCasesGiveRightPartsOrFailVisibly_data();
    void hardCasesGiveRightPartsOrFailVisibly();
    void pagesOfARowWhosePartFailedSaySo_data();
    void pagesOfARowWhosePartFailedSaySo();
    void aBlankPageBeforeAnOddPageSectionSaysWhy_data();
    void aBlankPageBeforeAnOddPageSectionSaysWhy();

private:
    StepRecorder *run(const CfgWordSplit &cfg, const QStringList &files);
    QString out(const QString &name = QString()) const { return m_dir->filePath(QStringLiteral("out/") + name); }
    QStringList outFiles() const { return QDir(out()).entryList(QDir::Files | QDir::Hidden, QDir::Name); }

    std::unique_ptr<QTemporaryDir> m_dir;
    JobDriver m_jobs;
};

void TstWordSplitCases::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    QVERIFY(QDir().mkpath(out()));
}

void TstWordSplitCases::cleanup()
{
    // Every instance a job started has ended with it.
    QCOMPARE(officeChildren(), QList<qint64>());
    m_jobs.reset();
    m_dir.reset();
}

StepRecorder *TstWordSplitCases::run(const CfgWordSplit &base, const QStringList &files)
{
    auto *task = new WordSplitTask;
    task->cfg = base;
    task->cfg.splitFiles = files;
    return m_jobs.run(task, files, 300000);
}

void TstWordSplitCases::hardCasesGiveRightPartsOrFailVisibly_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<int>("way");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("list");
    // Tracked changes shown (1) or hidden (0); -1: none.
    QTest::addColumn<int>("changes");
    // Cases the cut keeps right: every part must be written.
    QTest::addColumn<bool>("allWritten");
    QTest::newRow("table across pages, runs") << "table" << "docx" << int(Runs) << 2 << QString() << -1 << false;
    QTest::newRow("table across pages, page list") << "table" << "odt" << int(List) << 1 << QStringLiteral("1,3-4") << -1 << true;
    QTest::newRow("table across pages, every 2nd page") << "table" << "docx" << int(Interleaved) << 2 << QString() << -1 << false;
    // Pages that begin below a table's repeated heading row: a part that
    // begins there keeps the heading row at its top, as its first page
    // shows it.
    QTest::newRow("pages below a repeated heading, runs") << "headingRows" << "docx" << int(Runs) << 2 << QString() << -1 << true;
    QTest::newRow("pages below a repeated heading, every 2nd page, odt") << "headingRows" << "odt" << int(Interleaved) << 2 << QString() << -1 << true;
    QTest::newRow("pages below a repeated heading, word 97") << "headingRows" << "doc" << int(List) << 1 << QStringLiteral("1-3") << -1 << true;
    QTest::newRow("tables with no paragraph between, odt") << "touchingTables" << "odt" << int(Runs) << 1 << QString() << -1 << true;
    QTest::newRow("table rows across cuts") << "tallRows" << "docx" << int(Runs) << 1 << QString() << -1 << true;
    QTest::newRow("table rows across cuts, odt") << "tallRows" << "odt" << int(Runs) << 2 << QString() << -1 << true;
    QTest::newRow("table rows across cuts, word 97") << "tallRows" << "doc" << int(Runs) << 1 << QString() << -1 << true;
    QTest::newRow("table rows across cuts, an empty first-page header, word 97") << "tallRowsEmptyFirstHeader" << "doc" << int(Runs) << 1 << QString() << -1 << true;
    QTest::newRow("wide table rows with a note and a picture across cuts") << "wideRows" << "docx" << int(Runs) << 1 << QString() << -1 << true;
    QTest::newRow("wide table rows across cuts, runs of 2, word 97") << "wideRows" << "doc" << int(Runs) << 2 << QString() << -1 << true;
    QTest::newRow("pages all inside a row begun before them") << "longRow" << "docx" << int(Runs) << 1 << QString() << -1 << false;
    QTest::newRow("rows that open with tables of their own") << "innerTables" << "docx" << int(Runs) << 2 << QString() << -1 << false;
    QTest::newRow("rows that open with tables of their own, word 97") << "innerTables" << "doc" << int(Runs) << 2 << QString() << -1 << false;
    QTest::newRow("pages begin inside paragraphs") << "flowing" << "docx" << int(Runs) << 3 << QString() << -1 << false;
    // The text cut before an empty paragraph that opens a page must not
    // lend it its formatting: the page's text would move down.
    QTest::newRow("an empty heading opens a page after a big title") << "emptyHeading" << "docx" << int(Runs) << 1 << QString() << -1 << true;
    QTest::newRow("page styles change, every 2nd page") << "pageStyles" << "docx" << int(Interleaved) << 2 << QString() << -1 << false;
    QTest::newRow("page styles change, odt") << "pageStyles" << "odt" << int(Runs) << 2 << QString() << -1 << false;
    QTest::newRow("footnotes and endnotes") << "notes" << "docx" << int(Runs) << 2 << QString() << -1 << false;
    QTest::newRow("frames and pictures") << "frames" << "docx" << int(Runs) << 2 << QString() << -1 << false;
    QTest::newRow("picture across a page boundary") << "pictureAcross" << "docx" << int(Runs) << 1 << QString() << -1 << true;
    QTest::newRow("picture across a page boundary, odt") << "pictureAcross" << "odt" << int(List) << 1 << QStringLiteral("2-3") << -1 << true;
    QTest::newRow("picture across a page boundary, word 97") << "pictureAcross" << "doc" << int(Runs) << 1 << QString() << -1 << true;
    QTest::newRow("tracked changes hidden") << "tracked" << "docx" << int(Runs) << 2 << QString() << 0 << true;
    QTest::newRow("tracked changes shown") << "tracked" << "docx" << int(Runs) << 2 << QString() << 1 << true;
    QTest::newRow("tracked changes hidden, odt") << "tracked" << "odt" << int(Interleaved) << 2 << QString() << 0 << true;
    QTest::newRow("tracked changes shown, word 97") << "tracked" << "doc" << int(Runs) << 2 << QString() << 1 << true;
    QTest::newRow("columns") << "columns" << "docx" << int(Runs) << 2 << QString() << -1 << false;
    QTest::newRow("columns cut on every page") << "columns" << "docx" << int(Runs) << 1 << QString() << -1 << true;
    QTest::newRow("headers and footers per page style, runs of 2") << "headers" << "docx" << int(Runs) << 2 << QString() << -1 << true;
    QTest::newRow("headers and footers, runs of 3 (left pages become right)") << "headers" << "odt" << int(Runs) << 3 << QString() << -1 << true;
    QTest::newRow("headers and footers, page list, word 97") << "headers" << "doc" << int(List) << 1 << QStringLiteral("2,4-5") << -1 << true;
    QTest::newRow("first-page header, parts begin inside the run") << "firstPage" << "docx" << int(Runs) << 2 << QString() << -1 << true;
    QTest::newRow("first-page header, word 97") << "firstPage" << "doc" << int(List) << 1 << QStringLiteral("3-4") << -1 << true;
    QTest::newRow("numbered list cut in the middle") << "numbered" << "docx" << int(Runs) << 2 << QString() << -1 << false;
    QTest::newRow("numbered list, page list, odt") << "numbered" << "odt" << int(List) << 1 << QStringLiteral("3-4") << -1 << false;
    QTest::newRow("numbered list, word 97") << "numbered" << "doc" << int(Interleaved) << 2 << QString() << -1 << false;
    QTest::newRow("numbered, bulleted and roman lists, page by page, word 97") << "numbered" << "doc" << int(Runs) << 1 << QString() << -1 << true;
    QTest::newRow("a blank last page") << "blankEnd" << "docx" << int(Runs) << 1 << QString() << -1 << true;
    QTest::newRow("two blank last pages") << "blankPages" << "docx" << int(Runs) << 1 << QString() << -1 << true;
    QTest::newRow("a blank last page, word 97") << "blankEnd" << "doc" << int(Runs) << 1 << QString() << -1 << true;
    QTest::newRow("space above paragraphs that open pages") << "spaceAbove" << "docx" << int(Runs) << 1 << QString() << -1 << true;
    QTest::newRow("space above paragraphs that open pages, word 97") << "spaceAbove" << "doc" << int(List) << 1 << QStringLiteral("2-3") << -1 << true;
    QTest::newRow("manual line breaks across pages") << "lineBreaks" << "docx" << int(Runs) << 1 << QString() << -1 << true;
    QTest::newRow("manual line breaks across pages, word 97") << "lineBreaks" << "doc" << int(Runs) << 1 << QString() << -1 << true;
    QTest::newRow("a table that fills its page") << "tableFillsPage" << "docx" << int(List) << 1 << QStringLiteral("1") << -1 << true;
    QTest::newRow("a table that fills its page, word 97") << "tableFillsPage" << "doc" << int(List) << 1 << QStringLiteral("1") << -1 << true;
    QTest::newRow("tables that open pages, parts that end with one") << "pageTables" << "docx" << int(Runs) << 1 << QString() << -1 << true;
    QTest::newRow("tables that open pages, parts that end with one, word 97") << "pageTables" << "doc" << int(List) << 1 << QStringLiteral("1") << -1 << true;
    QTest::newRow("word art") << "wordArt" << "docx" << int(Runs) << 1 << QString() << -1 << false;
    QTest::newRow("a Word template") << "headers" << "dotx" << int(Runs) << 2 << QString() << -1 << true;
    QTest::newRow("a file-name field in the body") << "fileName" << "docx" << int(Runs) << 1 << QString() << -1 << true;
    QTest::newRow("pages from a caption into tables") << "captionedTables" << "docx" << int(Runs) << 2 << QString() << -1 << true;
    QTest::newRow("pages from a caption into tables, word 97") << "captionedTables" << "doc" << int(List) << 1 << QStringLiteral("2-3") << -1 << true;
    QTest::newRow("page numbers in letters in the body") << "letterPageNumbers" << "docx" << int(Runs) << 1 << QString() << -1 << true;
    QTest::newRow("a cross-reference to a page cut away") << "crossReference" << "docx" << int(Runs) << 1 << QString() << -1 << true;
    QTest::newRow("a cross-reference to a page cut away, word 97") << "crossReference" << "doc" << int(List) << 1 << QStringLiteral("2-3") << -1 << true;
    QTest::newRow("a taller first-page header, parts begin inside the run") << "tallFirstHeader" << "docx" << int(Runs) << 2 << QString() << -1 << true;
    QTest::newRow("a taller first-page header, word 97") << "tallFirstHeader" << "doc" << int(List) << 1 << QStringLiteral("3-4") << -1 << true;
    // Signs that the source holds as Word's symbol characters, which the
    // office writes back as plain characters that show nothing.
    QTest::newRow("signs of a symbol font") << "symbolSigns" << "docx" << int(Runs) << 1 << QString() << -1 << true;
    QTest::newRow("columns, word 97") << "columns" << "doc" << int(List) << 1 << QStringLiteral("2-3") << -1 << false;
    // Word's protection against changes makes the office hold the file
    // read-only; each part keeps the protection.
    QTest::newRow("a .docx protected against changes") << "readOnly:headers" << "docx" << int(Runs) << 2 << QString() << -1 << true;
    // Space above and below paragraphs added up, as a .docx of an older
    // Word asks: the office writes that option into no copy it saves.
    QTest::newRow("paragraph spacing added up") << "spacingAddedUp:spacedParagraphs" << "docx" << int(List) << 1 << QStringLiteral("1-2") << -1 << true;
}

namespace {

// The headers and footers of the fixtures, and the page-number field's
// mark: what a page shows above and below its body.
const QRegularExpression &furnitureWords()
{
    static const QRegularExpression words(
        QStringLiteral("(RIGHTHEAD|LEFTHEAD|PLAINFOOT|OTHERHEAD|OTHERFOOT|WIDEHEAD|RUNHEAD|FIRSTHEAD)(PGNO(\\d+|#)ENDPG)?"));
    return words;
}

QString bodyOf(const QString &page)
{
    return QString(page).remove(furnitureWords());
}

QString furnitureOf(const QString &page)
{
    QStringList words;
    auto it = furnitureWords().globalMatch(page);
    while (it.hasNext())
        words << it.next().captured(1);
    words.sort();
    return words.join(QLatin1Char('+'));
}

// The text of a Word file as stored (the words of a .doc in one of its two
// encodings, the main XML part of the others).
QByteArray storedText(const QString &path)
{
    QByteArray body = zipEntry(path, QStringLiteral("content.xml"));
    if (body.isEmpty())
        body = zipEntry(path, QStringLiteral("word/document.xml"));
    if (body.isEmpty()) {
        QFile f(path);
        if (f.open(QIODevice::ReadOnly))
            body = f.readAll();
    }
    return body;
}

bool holds(const QByteArray &stored, const QString &word)
{
    const QByteArray utf16(reinterpret_cast<const char *>(word.utf16()), word.size() * 2);
    return stored.contains(word.toUtf8()) || stored.contains(utf16);
}

} // namespace

void TstWordSplitCases::hardCasesGiveRightPartsOrFailVisibly()
{
    if (!rowIsThisShards())
        QSKIP("another run of this test takes this row");
    QFETCH(QString, kind);
    QFETCH(QString, suffix);
    QFETCH(int, way);
    QFETCH(int, count);
    QFETCH(QString, list);
    QFETCH(int, changes);
    QFETCH(bool, allWritten);
    const bool readOnly = kind.startsWith(QLatin1String("readOnly:"));
    const bool spacingAddedUp = kind.startsWith(QLatin1String("spacingAddedUp:"));
    if (readOnly || spacingAddedUp)
        kind = kind.mid(kind.indexOf(QLatin1Char(':')) + 1);
    const QString source = m_dir->filePath(kind + QStringLiteral(".") + suffix);
    QString error;
    const QString xml = kind == QLatin1String("table") ? flatDocumentWithLongTable(120) : flatHardCase(kind);
    WordFixture fixture{source, {}, QString(), xml};
    fixture.showChanges = changes;
    QVERIFY2(makeWordDocuments({fixture}, &error), qPrintable(error));
    const QByteArray protection = "<w:documentProtection w:edit=\"readOnly\" w:enforcement=\"1\"/>";
    if (readOnly) {
        OoxmlPackage package;
        QVERIFY2(package.read(source, &error), qPrintable(error));
        QByteArray settings = package.part("word/settings.xml");
        const int at = settings.indexOf("</w:settings>");
        QVERIFY(at > 0);
        package.replace("word/settings.xml", settings.insert(at, protection));
        QVERIFY2(package.write(source, &error), qPrintable(error));
    }
    if (spacingAddedUp) {
        OoxmlPackage package;
        QVERIFY2(package.read(source, &error), qPrintable(error));
        QByteArray settings = package.part("word/settings.xml");
        QVERIFY(settings.contains("<w:compat>"));
        package.replace("word/settings.xml", settings.replace("<w:compat>", "<w:compat><w:doNotUseHTMLParagraphAutoSpacing/>"));
        QVERIFY2(package.write(source, &error), qPrintable(error));
    }
    if (kind == QLatin1String("symbolSigns")) {
        OoxmlPackage package;
        QVERIFY2(package.read(source, &error), qPrintable(error));
        QString document = QString::fromUtf8(package.part("word/document.xml"));
        const int plain = document.count(QRegularExpression(QStringLiteral("<w:t(?:\\s[^>]*)?>\uF0B7\uF0A7</w:t>")));
        QCOMPARE(plain, 3);
        document.replace(QRegularExpression(QStringLiteral("<w:t(?:\\s[^>]*)?>\uF0B7\uF0A7</w:t>")),
                         QStringLiteral("<w:sym w:font=\"Symbol\" w:char=\"F0B7\"/><w:sym w:font=\"Symbol\" w:char=\"F0A7\"/>"));
        package.replace("word/document.xml", document.toUtf8());
        QVERIFY2(package.write(source, &error), qPrintable(error));
    }
    // A page-number field counts the part's own pages, a file-name field
    // shows the part's own name.
    const auto numbersOff = [](QStringList pages) {
        for (QString &page : pages) {
            page.replace(QRegularExpression(QStringLiteral("PGNO\\d+ENDPG")), QStringLiteral("PGNO#ENDPG"));
            page.replace(QRegularExpression(QStringLiteral("PAGE(\\d+)[a-z]abc")), QStringLiteral("PAGE\\1#abc"));
            page.replace(QRegularExpression(QStringLiteral("FNAME.*?ENDFN")), QStringLiteral("FNAME#ENDFN"));
        }
        return pages;
    };
    QList<QList<int>> sourceImages;
    const QStringList sourcePages = numbersOff(pdfPageTexts({source}, &sourceImages).value(0));
    QVERIFY(sourcePages.size() >= 3);
    // The office's PDF export shows tracked changes whether the document
    // shows them or not; a part must hold what its pages hold either way.
    if (changes >= 0)
        QVERIFY(sourcePages.join(QString()).contains(QStringLiteral("GONE1")));
    QStringList sourceFurniture;
    for (const QString &page : sourcePages)
        sourceFurniture << furnitureOf(page);

    const StepRecorder *rec = run(splitOptions(out(), Way(way), count, list), {source});
    const QStringList msgs = stepMessages(rec);
    for (const QString &m : msgs)
        qInfo("%s", qPrintable(m));
    QVERIFY(!msgs.isEmpty());
    const QRegularExpression named(QStringLiteral("^(分割文件成功|分割文件失败)。(.*\\.(\\d+)-(\\d+)-(\\d+)\\.") + suffix
                                   + QStringLiteral(")(（.+）)?$"));
    QStringList written;
    QList<QList<int>> planned;
    int lastPage = 0;
    for (const QString &m : msgs) {
        const auto match = named.match(m);
        QVERIFY2(match.hasMatch(), qPrintable(m));
        const int first = match.captured(4).toInt();
        const int last = match.captured(5).toInt();
        lastPage = qMax(lastPage, last);
        if (match.captured(1) == QStringLiteral("分割文件失败")) {
            QVERIFY2(!allWritten, qPrintable(m));
            // A failed part says why and leaves nothing behind.
            QVERIFY2(!match.captured(6).isEmpty(), qPrintable(m));
            QVERIFY2(!QFile::exists(match.captured(2)), qPrintable(m));
            // Pages that went whole with a row name the part that holds it.
            // Rows that open with tables of their own are cut where those
            // tables begin.
            if (kind == QLatin1String("innerTables"))
                QVERIFY2(!m.contains(QStringLiteral("内嵌的表格")), qPrintable(m));
            if (kind == QLatin1String("longRow"))
                QVERIFY2(first > 1 && m.contains(QStringLiteral("所含的页都在从第1页开始的一个表格行之内，此行已整行写入") + written.value(0)), qPrintable(m));
            continue;
        }
        QList<int> pages;
        if (way == Runs) {
            for (int p = first; p <= last; ++p)
                pages << p;
        } else if (way == Interleaved) {
            for (int p = first; p <= sourcePages.size(); p += count)
                pages << p;
        } else {
            for (const qint32 index : WordSplitTask::parsePageList(list, sourcePages.size()))
                pages << index + 1;
        }
        written << match.captured(2);
        planned << pages;
    }
    // The split counts the pages that the office's own PDF export shows.
    if (way != List)
        QCOMPARE(lastPage, sourcePages.size());
    QStringList names;
    for (const QString &path : written)
        names << QFileInfo(path).fileName();
    names.sort();
    QCOMPARE(outFiles(), names);

    // Rows that run over a cut go whole into the part where they begin.
    const bool movesRows = kind.startsWith(QLatin1String("tallRows")) || kind == QLatin1String("wideRows") || kind == QLatin1String("longRow")
        || kind == QLatin1String("innerTables");
    QList<QList<int>> images;
    const QList<QStringList> parts = pdfPageTexts(written, &images);
    QString allParts, allSource;
    for (int i = 0; i < written.size(); ++i) {
        const QStringList got = numbersOff(parts.at(i));
        QString expectedText;
        for (const int p : planned.at(i))
            expectedText += bodyOf(sourcePages.value(p - 1));
        QString gotText;
        for (const QString &page : got)
            gotText += bodyOf(page);
        allParts += gotText;
        // Each page shows a header and footer that the source shows: the
        // ones the page's own position calls for.
        for (int p = 0; p < got.size(); ++p)
            QVERIFY2(sourceFurniture.contains(furnitureOf(got.at(p))), qPrintable(written.at(i) + QStringLiteral(": ") + got.at(p)));
        if (movesRows) {
            // Rows that run over a cut go whole into one part: checked as
            // one text across the parts below.
            continue;
        }
        QCOMPARE(got.size(), planned.at(i).size());
        for (int p = 0; p < got.size(); ++p) {
            const int from = planned.at(i).at(p);
            QVERIFY2(bodyOf(got.at(p)) == bodyOf(sourcePages.value(from - 1)),
                     qPrintable(QStringLiteral("%1 page %2: %3 / %4").arg(written.at(i)).arg(p + 1).arg(got.at(p), sourcePages.value(from - 1))));
            QVERIFY2(images.at(i).value(p) == sourceImages.value(0).value(from - 1),
                     qPrintable(QStringLiteral("%1 page %2: pictures").arg(written.at(i)).arg(p + 1)));
        }
        // Its signs show as the source's do.
        if (kind == QLatin1String("symbolSigns"))
            QVERIFY(zipEntry(written.at(i), QStringLiteral("word/document.xml")).contains("<w:sym w:font=\"Symbol\" w:char=\"F0B7\"/>"));
        if (readOnly) {
            const QByteArray settings = zipEntry(written.at(i), QStringLiteral("word/settings.xml"));
            QVERIFY2(settings.contains("w:documentProtection w:edit=\"readOnly\" w:enforcement=\"1\""), settings.constData());
        }
        // Nothing of the pages a part does not keep stays in it, hidden or not.
        const QByteArray stored = storedText(written.at(i));
        for (int n = 1; n <= 40; ++n) {
            const QString paragraph = QStringLiteral("w%1x0").arg(n);
            if (!expectedText.contains(paragraph) && sourcePages.join(QString()).contains(paragraph))
                QVERIFY2(!holds(stored, paragraph), qPrintable(written.at(i) + QStringLiteral(" holds ") + paragraph));
        }
    }
    if (movesRows) {
        for (const QString &page : sourcePages)
            allSource += bodyOf(page);
        // A note shows at the foot of its citation's page, wherever its row
        // puts that: once, in the part that holds the row. The short cells
        // beside a tall one read in the order of the lines they stand in.
        const QRegularExpression aside(QStringLiteral("1WIDENOTE|[BCD]CELL\\d+|SIDE\\d+"));
        const auto asideOf = [&aside](QString &text) {
            QStringList found;
            auto it = aside.globalMatch(text);
            while (it.hasNext())
                found << it.next().captured(0);
            found.sort();
            text.remove(aside);
            return found;
        };
        QCOMPARE(asideOf(allParts), asideOf(allSource));
        int sourcePictures = 0, partPictures = 0;
        for (const int n : sourceImages.value(0))
            sourcePictures += n;
        for (const QList<int> &part : images) {
            for (const int n : part)
                partPictures += n;
        }
        QCOMPARE(partPictures, sourcePictures);
        int same = 0;
        while (same < allParts.size() && same < allSource.size() && allParts.at(same) == allSource.at(same))
            ++same;
        QVERIFY2(allParts == allSource, qPrintable(QStringLiteral("from %1: %2 / %3").arg(same).arg(allParts.mid(same, 160), allSource.mid(same, 160))));
    }
    qInfo("%s: %d of %d parts written right", qPrintable(kind), int(written.size()), int(msgs.size()));
}

void TstWordSplitCases::aBlankPageBeforeAnOddPageSectionSaysWhy_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::newRow("docx") << "docx";
    QTest::newRow("word 97") << "doc";
}

// A section that opens on an odd page after page 1: the office puts in a
// blank page 2, which a part of pages 1-2 cannot hold (no section follows
// in it). That part fails and says why; the part of page 3 is written.
void TstWordSplitCases::aBlankPageBeforeAnOddPageSectionSaysWhy()
{
    if (!rowIsThisShards())
        QSKIP("another run of this test takes this row");
    QFETCH(QString, suffix);
    const QString source = m_dir->filePath(QStringLiteral("oddSection.") + suffix);
    const QString styles = QStringLiteral(
        "<style:page-layout style:name=\"PLR\" style:page-usage=\"right\"><style:page-layout-properties fo:page-width=\"21cm\" "
        "fo:page-height=\"29.7cm\" fo:margin-top=\"2cm\" fo:margin-bottom=\"2cm\" fo:margin-left=\"2cm\" "
        "fo:margin-right=\"2cm\"/></style:page-layout>"
        "<style:style style:name=\"ToOdd\" style:family=\"paragraph\" style:master-page-name=\"Odd\"/>");
    const QString masters = QStringLiteral("<style:master-page style:name=\"Odd\" style:page-layout-name=\"PLR\"/>");
    const QString body = QStringLiteral("<text:p>ONE</text:p><text:p text:style-name=\"ToOdd\">THREE</text:p>");
    QString error;
    QVERIFY2(makeWordDocuments({WordFixture{source, {}, QString(), flatOdt(styles, masters, body)}}, &error), qPrintable(error));
    const QStringList msgs = stepMessages(run(splitOptions(out(), Runs, 2), {source}));
    for (const QString &m : msgs)
        qInfo("%s", qPrintable(m));
    QCOMPARE(msgs.size(), 2);
    QVERIFY2(msgs.at(0).startsWith(QStringLiteral("分割文件失败。")) && msgs.at(0).contains(QStringLiteral("1-1-2."))
                 && msgs.at(0).contains(QStringLiteral("有1页，应有2页：源文档第2页是办公软件为使下一节从奇数页或偶数页开始而插入的空白页")),
             qPrintable(msgs.at(0)));
    QVERIFY2(msgs.at(1).startsWith(QStringLiteral("分割文件成功。")) && msgs.at(1).contains(QStringLiteral("2-3-3.")), qPrintable(msgs.at(1)));
    QCOMPARE(outFiles(), QStringList{QStringLiteral("oddSection.2-3-3.") + suffix});
}

QTEST_MAIN(TstWordSplitCases)
// Pages that lie inside a row begun on an earlier page go with that row; when
// the part of that page is not written (here a file of its name stands in
// the folder, which stays as it was), their message must not send the user
// to a part that does not hold them.
void TstWordSplitCases::pagesOfARowWhosePartFailedSaySo_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::newRow("docx") << "docx";
}

void TstWordSplitCases::pagesOfARowWhosePartFailedSaySo()
{
    if (!rowIsThisShards())
        QSKIP("another run of this test takes this row");
    QFETCH(QString, suffix);
    const QString source = m_dir->filePath(QStringLiteral("longRow.") + suffix);
    QString error;
    QVERIFY2(makeWordDocuments({WordFixture{source, {}, QString(), flatHardCase(QStringLiteral("longRow"))}}, &error), qPrintable(error));
    const QString written = QStringLiteral("分割文件成功。");
    const QStringList first = stepMessages(run(splitOptions(out(), Runs, 1), {source}));
    for (const QString &m : first)
        qInfo("%s", qPrintable(m));
    QVERIFY(!first.isEmpty());
    QVERIFY2(first.first().startsWith(written), qPrintable(first.first()));
    const QString holder = first.first().mid(written.size());
    // The parts whose pages lie inside the row of page 1.
    QList<int> inside;
    for (int i = 1; i < first.size(); ++i) {
        if (first.at(i).contains(QStringLiteral("所含的页都在从第1页开始的一个表格行之内，此行已整行写入") + holder))
            inside << i;
    }
    QVERIFY(!inside.isEmpty());
    QFile held(holder);
    QVERIFY(held.open(QIODevice::ReadOnly));
    const QByteArray before = held.readAll();
    held.close();
    m_jobs.reset();

    const QStringList second = stepMessages(run(splitOptions(out(), Runs, 1), {source}));
    for (const QString &m : second)
        qInfo("%s", qPrintable(m));
    QCOMPARE(second.size(), first.size());
    QVERIFY2(second.first().startsWith(QStringLiteral("分割文件失败。") + holder), qPrintable(second.first()));
    for (const int i : std::as_const(inside)) {
        QVERIFY2(second.at(i).contains(QStringLiteral("所含的页都在从第1页开始的一个表格行之内，此行整行归入含第1页的部分，而那一部分未能写成")),
                 qPrintable(second.at(i)));
    }
    QVERIFY(held.open(QIODevice::ReadOnly));
    QCOMPARE(held.readAll(), before);
}

#include "tst_wordsplitcases.moc"
