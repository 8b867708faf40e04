/*
 * Runs the Word wrappers and WordPageModel against one live office instance, which initTestCase
 * starts and cleanupTestCase quits. initTestCase writes flat text fixtures, five.fodt with markers
 * PAGE1 to PAGE5 and a.fodt and b.fodt with A1–A2 and B1–B3, and converts each to .docx through
 * the office. The cases cover page counting and moving between pages, the shown text and page data
 * WordPageModel reads, and deleting pages with the deletePages helper. They also cover saving in
 * place and in other formats, inserting files one after another, and open and save failures that
 * must give null or false with the office still alive. markersInDocument reports which markers a
 * saved file holds, in order and with repeats.
 */
#include "officetestsupport.h"

#include "office/comapartmentguard.h"
#include "office/wordapplication.h"
#include "office/worddocument.h"
#include "office/worddocuments.h"
#include "office/wordpagemodel.h"
#include "office/wordrange.h"
#include "office/wordselection.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// The Word objects against a real office instance, shared by the cases.
class TestOfficeWord : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void pageCountIsTheLaidOutOne();
    void goToPage();
    void shownTextOfAWholeDocument_data();
    void shownTextOfAWholeDocument();
    void aFrameHoldingOnlyATableStandsOnItsPage();
    void emptyParagraphsKeepTheirHeightInEachFormat_data();
    void emptyParagraphsKeepTheirHeightInEachFormat();
    void notesRunningOnAreFoundWhereCited_data();
    void notesRunningOnAreFoundWhereCited();
    void pageLookIsWhereTheTextStands_data();
    void pageLookIsWhereTheTextStands();
    void deletePages_data();
    void deletePages();
    void saveKeepsChangesInPlace_data();
    void saveKeepsChangesInPlace();
    void insertFilesFollowOneAnother();
    void insertFileFailures();
    void insertedFilesOfEachFormatKeepTheirParagraphs();
    void saveAsWritesEachFormat_data();
    void saveAsWritesEachFormat();
    void saveAsFailsVisibly();
    void openFailures_data();
    void openFailures();
    void readOnlyOpenCannotChangeTheFile();
    void passwordKeepsEncryption_data();
    void passwordKeepsEncryption();

private:
    QString path(const QString &name) const { return m_dir.filePath(name); }
    // Builds prefix1 to prefixN; markers(3, "B") gives B1, B2, B3. These are the strings written
    // into the fixtures and later searched for.
    QStringList markers(int n, const QString &prefix = QStringLiteral("PAGE")) const;
    /// Deletes pages first to last as the Word split does.
    bool deletePages(WordSelection &selection, int first, int last, int count);

    QTemporaryDir m_dir;
    // Kept by pointer so the apartment is entered in initTestCase and left in cleanupTestCase
    // after the application and documents wrappers are cleared.
    std::unique_ptr<ComApartmentGuard> m_guard;
    WordApplication m_app;
    WordDocuments m_docs;
};

QStringList TestOfficeWord::markers(int n, const QString &prefix) const
{
    QStringList list;
    for (int i = 1; i <= n; ++i)
        list << prefix + QString::number(i);
    return list;
}

void TestOfficeWord::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY(writeFlatDocument(path(QStringLiteral("five.fodt")), markers(5)));
    QVERIFY(writeFlatDocument(path(QStringLiteral("a.fodt")), markers(2, QStringLiteral("A"))));
    QVERIFY(writeFlatDocument(path(QStringLiteral("b.fodt")), markers(3, QStringLiteral("B"))));
    m_guard = std::make_unique<ComApartmentGuard>();
    QString error;
    m_app = WordApplication::create(&error);
    QVERIFY2(!m_app.isNull(), qPrintable(error));
    m_docs = m_app.documents();
    QVERIFY(!m_docs.isNull());
    // The fixtures as the jobs meet them: Word files.
    for (const QString &name : {QStringLiteral("five"), QStringLiteral("a"), QStringLiteral("b")}) {
        // Opens each flat fixture and saves it as .docx, so the cases open Word files.
        WordDocument doc = m_docs.open(path(name + QStringLiteral(".fodt")));
        QVERIFY2(!doc.isNull(), qPrintable(m_app.lastError()));
        QVERIFY(doc.saveAs(path(name + QStringLiteral(".docx"))));
        QVERIFY(doc.close());
    }
}

void TestOfficeWord::cleanupTestCase()
{
    m_docs.clear();
    if (!m_app.isNull())
        QVERIFY(m_app.quit());
    m_app.clear();
    m_guard.reset();
    QCOMPARE(officeChildren(), QList<qint64>());
}

bool TestOfficeWord::deletePages(WordSelection &selection, int first, int last, int count)
{
    // Moves to the first page to delete and selects there; any step that fails ends the helper
    // with false.
    if (!selection.goTo(WordSelection::wdGoToPage, WordSelection::wdGoToAbsolute, first) || !selection.select())
        return false;
    // Two ranges taken at the same point: start keeps where page first begins, and reused is
    // stretched over the pages to delete.
    WordRange start = selection.range();
    WordRange reused = selection.range();
    // When pages follow the run, reused runs from page first's start to the end of the selection
    // made at page last + 1. For first=2, last=4, count=5, pages 2–4 go and PAGE1 and PAGE5
    // remain.
    if (last < count) {
        if (!selection.goTo(WordSelection::wdGoToPage, WordSelection::wdGoToAbsolute, last + 1) || !selection.select())
            return false;
        if (!reused.setStart(start.start()) || !reused.setEnd(selection.range().end()) || !reused.select())
            return false;
    } else if (!selection.endKey(WordSelection::wdStory, WordSelection::wdExtend) || !selection.select()) {
        return false;
    }
    // After the deletion a continuous section break is inserted where the text was, and the helper
    // succeeds only if both steps do.
    return selection.deleteText() && selection.insertBreak(WordSelection::wdSectionBreakContinuous);
}

void TestOfficeWord::pageCountIsTheLaidOutOne()
{
    WordDocument doc = m_docs.open(path(QStringLiteral("five.docx")));
    QVERIFY(!doc.isNull());
    WordSelection selection = m_app.selection();
    QVERIFY(!selection.isNull());
    // five.docx lays out as five pages, and a query number the wrapper does not know gives -1.
    QCOMPARE(selection.information(WordSelection::wdNumberOfPagesInDocument), 5);
    QCOMPARE(selection.information(99), -1);
    QVERIFY(doc.close());

    // Pages made by the text's length alone, with no break and no statistics.
    QStringList lines;
    // 300 short paragraphs with no page breaks, so more than three pages can only come from
    // layout.
    for (int i = 0; i < 300; ++i)
        lines << QStringLiteral("line %1").arg(i);
    const QString flat = path(QStringLiteral("long.fodt"));
    // writeFlatText takes the file, the style markup (empty here) and the body markup.
    QVERIFY(writeFlatText(flat, QString(), QStringLiteral("<text:p>%1</text:p>").arg(lines.join(QStringLiteral("</text:p><text:p>")))));
    WordDocument longDoc = m_docs.open(flat);
    QVERIFY(!longDoc.isNull());
    QVERIFY(m_app.selection().information(WordSelection::wdNumberOfPagesInDocument) > 3);
    QVERIFY(longDoc.close());
}

void TestOfficeWord::shownTextOfAWholeDocument_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::newRow("docx") << "docx";
    QTest::newRow("doc") << "doc";
    QTest::newRow("odt") << "odt";
}

// What a join must find of each source: body paragraphs and table cells,
// notes and text boxes, as shown (hidden text left out, capitals as shown).
void TestOfficeWord::shownTextOfAWholeDocument()
{
    // Each row writes the same source into one format and reads it back from there.
    QFETCH(QString, suffix);
    const QString flat = path(QStringLiteral("shown.fodt"));
    QVERIFY(writeFlatText(flat,
        QStringLiteral(
            "<office:automatic-styles>"
            "<style:style style:name=\"Hid\" style:family=\"text\"><style:text-properties text:display=\"none\"/></style:style>"
            "<style:style style:name=\"Up\" style:family=\"text\"><style:text-properties fo:text-transform=\"uppercase\"/></style:style>"
            "</office:automatic-styles>"),
        QStringLiteral(
            "<text:p>Alpha<text:note text:id=\"n1\" text:note-class=\"footnote\"><text:note-citation>1</text:note-citation>"
            "<text:note-body><text:p>FootA</text:p></text:note-body></text:note><text:span text:style-name=\"Hid\">GHOST</text:span></text:p>"
            "<text:p><text:span text:style-name=\"Up\">loud</text:span><text:note text:id=\"n2\" text:note-class=\"endnote\">"
            "<text:note-citation>i</text:note-citation><text:note-body><text:p>EndB</text:p></text:note-body></text:note></text:p>"
            "<table:table table:name=\"T\"><table:table-column table:number-columns-repeated=\"2\"/>"
            "<table:table-row><table:table-cell><text:p>C1</text:p></table:table-cell><table:table-cell><text:p>C2</text:p></table:table-cell></table:table-row>"
            "<table:table-row><table:table-cell><text:p>C3</text:p></table:table-cell><table:table-cell><text:p>C4</text:p></table:table-cell></table:table-row>"
            "</table:table>"
            "<text:p><draw:frame draw:name=\"B\" text:anchor-type=\"paragraph\" svg:width=\"5cm\" svg:height=\"2cm\">"
            "<draw:text-box><text:p>BoxC</text:p></draw:text-box></draw:frame>Omega</text:p>")));
    const QString file = path(QStringLiteral("shown.") + suffix);
    WordDocument made = m_docs.open(flat);
    QVERIFY(!made.isNull());
    QVERIFY(made.saveAs(file));
    QVERIFY(made.close());

    WordDocument doc = m_docs.open(file);
    QVERIFY2(!doc.isNull(), qPrintable(m_app.lastError()));
    bool ok = false;
    // shownText splits the document into body paragraphs and table cells, notes, and text boxes.
    // It sets ok only when the read succeeds.
    const WordShownText shown = WordPageModel::of(m_app.selection()).shownText(&ok);
    QVERIFY(ok);
    QVERIFY(doc.close());
    // Body entries are joined with '|', so one contains() check finds each word and indexOf
    // compares their order.
    const QString body = shown.body.join(QLatin1Char('|'));
    // "loud" carries an uppercase transform, so the shown text must read LOUD.
    for (const QString &word : {QStringLiteral("Alpha"), QStringLiteral("LOUD"), QStringLiteral("C1"), QStringLiteral("C4"), QStringLiteral("Omega")})
        QVERIFY2(body.contains(word), qPrintable(body));
    QVERIFY2(body.indexOf(QStringLiteral("C1")) < body.indexOf(QStringLiteral("C2"))
                 && body.indexOf(QStringLiteral("C3")) < body.indexOf(QStringLiteral("C4")), qPrintable(body));
    QVERIFY2(!body.contains(QStringLiteral("GHOST")), qPrintable(body));
    // The footnote comes before the endnote, in the order they are cited.
    QCOMPARE(shown.notes, (QStringList{QStringLiteral("FootA"), QStringLiteral("EndB")}));
    QCOMPARE(shown.boxes, QStringList{QStringLiteral("BoxC")});
}

void TestOfficeWord::aFrameHoldingOnlyATableStandsOnItsPage()
{
    // The office has no plain string for such a frame's text: the frame
    // must still count among the page's drawn objects, with its table.
    const QString flat = path(QStringLiteral("framedtable.fodt"));
    QVERIFY(writeFlatText(flat, QString(),
        QStringLiteral(
            "<text:p><draw:frame draw:name=\"F\" text:anchor-type=\"paragraph\" svg:width=\"8cm\">"
            "<draw:text-box fo:min-height=\"1cm\"><table:table table:name=\"FT\"><table:table-column/>"
            "<table:table-row><table:table-cell><text:p>FRAMED</text:p></table:table-cell></table:table-row>"
            "</table:table></draw:text-box></draw:frame>BODY</text:p>")));
    WordDocument doc = m_docs.open(flat);
    QVERIFY2(!doc.isNull(), qPrintable(m_app.lastError()));
    bool ok = false;
    // page(1) reports page 1's drawn objects in shapes, and FRAMED must be among them.
    const WordPage page = WordPageModel::of(m_app.selection()).page(1, &ok);
    QVERIFY(doc.close());
    QVERIFY(ok);
    QVERIFY2(page.shapes.contains(QStringLiteral("FRAMED")), qPrintable(page.shapes));
}

void TestOfficeWord::emptyParagraphsKeepTheirHeightInEachFormat_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::newRow("doc") << "doc";
    QTest::newRow("docx") << "docx";
    QTest::newRow("odt") << "odt";
}

// An empty paragraph of the usual size after one of big letters: a .doc
// file written by the office gave it the big letters' size, which moved
// the text below it and made a part run over its pages.
void TestOfficeWord::emptyParagraphsKeepTheirHeightInEachFormat()
{
    QFETCH(QString, suffix);
    QString body;
    // Four repeats of a big-letter paragraph, then an empty big one, an empty justified one and an
    // empty plain one. Each repeat ends with a table whose cell holds a big paragraph and an empty
    // one. END closes the body.
    for (int i = 0; i < 4; ++i)
        body += QStringLiteral("<text:p text:style-name=\"Big\">BIG%1</text:p><text:p text:style-name=\"Big\"/><text:p text:style-name=\"Just\"/><text:p/>"
                               "<table:table table:name=\"T%1\"><table:table-column/><table:table-row><table:table-cell>"
                               "<text:p text:style-name=\"Big\">CELL%1</text:p><text:p/></table:table-cell></table:table-row></table:table>")
                    .arg(i);
    const QString flat = path(QStringLiteral("marks.fodt"));
    QVERIFY(writeFlatText(flat,
        QStringLiteral(
            "<office:automatic-styles><style:style style:name=\"Big\" style:family=\"paragraph\">"
            "<style:text-properties fo:font-size=\"30pt\" fo:font-weight=\"bold\" fo:font-style=\"italic\"/></style:style>"
            "<style:style style:name=\"Just\" style:family=\"paragraph\"><style:paragraph-properties fo:text-align=\"justify\"/></style:style>"
            "</office:automatic-styles>"),
        body + QStringLiteral("<text:p>END</text:p>")));
    WordDocument made = m_docs.open(flat);
    QVERIFY(!made.isNull());
    WordPageModel model = WordPageModel::of(m_app.selection());
    // Page-end heights are measured on the flat original before any conversion, as the reference.
    const QList<int> before = model.pageEndHeights();
    QVERIFY(!before.isEmpty());
    // Applied to the open document before saveAs, so the file written carries its effect.
    QVERIFY(model.keepEmptyParagraphsFormatting());
    const QString file = path(QStringLiteral("marks.") + suffix);
    QVERIFY(made.saveAs(file));
    QVERIFY(made.close());

    WordDocument back = m_docs.open(file);
    QVERIFY2(!back.isNull(), qPrintable(m_app.lastError()));
    const QList<int> after = WordPageModel::of(m_app.selection()).pageEndHeights();
    QVERIFY(back.close());
    // The round trip must keep the page count, and each page's end height must stay within 50 of
    // the original.
    QCOMPARE(after.size(), before.size());
    for (int i = 0; i < before.size(); ++i)
        QVERIFY2(std::abs(after.at(i) - before.at(i)) <= 50, qPrintable(QStringLiteral("page %1: %2 / %3").arg(i + 1).arg(after.at(i)).arg(before.at(i))));
}

void TestOfficeWord::notesRunningOnAreFoundWhereCited_data()
{
    QTest::addColumn<QString>("noteClass");
    QTest::addColumn<int>("noteLines");
    QTest::addColumn<QList<int>>("runningOn");
    // Short footnote: its text fits on the citing page, so no page is reported.
    QTest::newRow("a short note") << "footnote" << 2 << QList<int>();
    // Eighty note lines cannot fit on page 1, so page 1 is reported.
    QTest::newRow("a note too long for its page") << "footnote" << 80 << QList<int>{1};
    // An endnote stands after the text, not at the citing page's foot, so none is reported.
    QTest::newRow("an endnote, after the text") << "endnote" << 2 << QList<int>();
}

// A note cited near a page's foot whose text the layout carries on to the
// next page: a part that ends there shows the rest on a page of its own,
// one that begins on the next page lacks it.
void TestOfficeWord::notesRunningOnAreFoundWhereCited()
{
    QFETCH(QString, noteClass);
    QFETCH(int, noteLines);
    QFETCH(QList<int>, runningOn);
    QString body;
    // 36 lines before the citation put CITED low on page 1. The 60 lines after it make sure a
    // following page exists.
    for (int i = 0; i < 36; ++i)
        body += QStringLiteral("<text:p>LINE%1</text:p>").arg(i);
    QString note;
    for (int i = 0; i < noteLines; ++i)
        note += QStringLiteral("<text:p>NOTELINE%1</text:p>").arg(i);
    body += QStringLiteral("<text:p>CITED<text:note text:id=\"n1\" text:note-class=\"%1\"><text:note-citation>1"
                           "</text:note-citation><text:note-body>%2</text:note-body></text:note></text:p>")
                .arg(noteClass, note);
    for (int i = 0; i < 60; ++i)
        body += QStringLiteral("<text:p>MORE%1</text:p>").arg(i);
    const QString flat = path(QStringLiteral("notes.fodt"));
    QVERIFY(writeFlatText(flat, QString(), body));
    WordDocument made = m_docs.open(flat);
    QVERIFY(!made.isNull());
    const QList<int> found = WordPageModel::of(m_app.selection()).pagesWithNotesRunningOn();
    QVERIFY(made.close());
    QCOMPARE(found, runningOn);
}

void TestOfficeWord::pageLookIsWhereTheTextStands_data()
{
    QTest::addColumn<QString>("other");
    QTest::addColumn<bool>("same");
    // Against a page of 2 cm margins, no border: a format's round trip can
    // move a border's distance into the margin.
    QTest::newRow("margin and distance, no border") << "fo:margin=\"1cm\" fo:border=\"none\" fo:padding=\"1cm\"" << true;
    // A drawn border makes the look differ even though the text stands in the same place.
    QTest::newRow("a border drawn") << "fo:margin=\"1cm\" fo:border=\"0.06pt solid #000000\" fo:padding=\"1cm\"" << false;
    QTest::newRow("other margins") << "fo:margin=\"3cm\"" << false;
}

void TestOfficeWord::pageLookIsWhereTheTextStands()
{
    QFETCH(QString, other);
    // Writes a one-paragraph A4 document with the given page layout properties, opens it, reads
    // page 1's look and closes it. It returns false when any of these steps fails.
    const auto lookOf = [this](const QString &name, const QString &layout, QString *look) {
        const QString flat = path(name + QStringLiteral(".fodt"));
        if (!writeFlatText(flat,
                           QStringLiteral("<office:automatic-styles><style:page-layout style:name=\"PL1\"><style:page-layout-properties "
                                          "fo:page-width=\"21cm\" fo:page-height=\"29.7cm\" %1/></style:page-layout></office:automatic-styles>"
                                          "<office:master-styles><style:master-page style:name=\"Standard\" style:page-layout-name=\"PL1\"/>"
                                          "</office:master-styles>")
                               .arg(layout),
                           QStringLiteral("<text:p>Alpha</text:p>")))
            return false;
        WordDocument doc = m_docs.open(flat);
        if (doc.isNull())
            return false;
        bool ok = false;
        *look = WordPageModel::of(m_app.selection()).page(1, &ok).look;
        return doc.close() && ok;
    };
    QString plain, shown;
    // The reference page has 2 cm margins. The first row's 1 cm margin plus 1 cm padding puts the
    // text at the same 2 cm, so the looks must match.
    QVERIFY(lookOf(QStringLiteral("plain"), QStringLiteral("fo:margin=\"2cm\""), &plain));
    QVERIFY(lookOf(QStringLiteral("other"), other, &shown));
    QFETCH(bool, same);
    QVERIFY2((plain == shown) == same, qPrintable(plain + QStringLiteral(" / ") + shown));
}

void TestOfficeWord::goToPage()
{
    WordDocument doc = m_docs.open(path(QStringLiteral("five.docx")));
    WordSelection selection = m_app.selection();
    // Pages 3 and 5 exist; page 6 (past the end) and page 0 are refused.
    QVERIFY(selection.goTo(WordSelection::wdGoToPage, WordSelection::wdGoToAbsolute, 3));
    QVERIFY(selection.goTo(WordSelection::wdGoToPage, WordSelection::wdGoToAbsolute, 5));
    QVERIFY(!selection.goTo(WordSelection::wdGoToPage, WordSelection::wdGoToAbsolute, 6));
    QVERIFY(!selection.goTo(WordSelection::wdGoToPage, WordSelection::wdGoToAbsolute, 0));
    // The wrapper returns false for these argument values.
    QVERIFY(!selection.endKey(1, WordSelection::wdExtend));
    QVERIFY(!selection.insertBreak(7));
    QVERIFY(doc.close());
}

void TestOfficeWord::deletePages_data()
{
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    QTest::addColumn<QStringList>("kept");
    // Each row lists the markers left after deleting pages first to last of five.
    QTest::newRow("middle page") << 2 << 2 << QStringList{"PAGE1", "PAGE3", "PAGE4", "PAGE5"};
    QTest::newRow("middle run") << 2 << 4 << QStringList{"PAGE1", "PAGE5"};
    QTest::newRow("first pages") << 1 << 2 << QStringList{"PAGE3", "PAGE4", "PAGE5"};
    QTest::newRow("to the end") << 4 << 5 << QStringList{"PAGE1", "PAGE2", "PAGE3"};
    QTest::newRow("last page") << 5 << 5 << QStringList{"PAGE1", "PAGE2", "PAGE3", "PAGE4"};
}

void TestOfficeWord::deletePages()
{
    QFETCH(int, first);
    QFETCH(int, last);
    QFETCH(QStringList, kept);
    WordDocument doc = m_docs.open(path(QStringLiteral("five.docx")));
    QVERIFY(!doc.isNull());
    WordSelection selection = m_app.selection();
    // The document has five pages, and the count is passed so the helper knows whether pages
    // follow the run.
    QVERIFY(deletePages(selection, first, last, 5));
    // No blank page stands where the deleted ones were or after the kept ones.
    QCOMPARE(selection.information(WordSelection::wdNumberOfPagesInDocument), kept.size());

    const QString out = path(QStringLiteral("cut.odt"));
    QVERIFY(doc.saveAs(out));
    QVERIFY(doc.close());
    // The markers are read back from the saved .odt.
    QCOMPARE(markersInDocument(out, markers(5)), kept);
    WordDocument back = m_docs.open(out);
    QVERIFY(!back.isNull());
    QCOMPARE(m_app.selection().information(WordSelection::wdNumberOfPagesInDocument), kept.size());
    QVERIFY(back.close());
}

void TestOfficeWord::saveKeepsChangesInPlace_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::newRow("docx") << QStringLiteral("docx");
    QTest::newRow("doc") << QStringLiteral("doc");
    QTest::newRow("odt") << QStringLiteral("odt");
}

void TestOfficeWord::saveKeepsChangesInPlace()
{
    QFETCH(QString, suffix);
    const QString part = path(QStringLiteral("part.") + suffix);
    // Removes any earlier output so saveAs writes a fresh file for this row.
    QFile::remove(part);
    {
        WordDocument source = m_docs.open(path(QStringLiteral("five.docx")));
        QVERIFY(source.saveAs(part));
        QVERIFY(source.close());
    }
    WordDocument doc = m_docs.open(part);
    WordSelection selection = m_app.selection();
    // Deleting page 1 of 5 leaves PAGE2 to PAGE5 on four pages. Deleting pages 2–4 of those four
    // then leaves only PAGE2, hence a page count of 1 and the marker list below.
    QVERIFY(deletePages(selection, 1, 1, 5));
    QVERIFY(deletePages(selection, 2, 4, 4));
    QCOMPARE(selection.information(WordSelection::wdNumberOfPagesInDocument), 1);
    // save() writes back to the file it was opened from, and the reopened file must show the
    // single page.
    QVERIFY(doc.save());
    QVERIFY(doc.close());
    WordDocument back = m_docs.open(part);
    QVERIFY(!back.isNull());
    QCOMPARE(m_app.selection().information(WordSelection::wdNumberOfPagesInDocument), 1);
    QVERIFY(back.close());
    // The marker check runs only for .docx and .odt.
    if (suffix != QLatin1String("doc"))
        QCOMPARE(markersInDocument(part, markers(5)), (QStringList{"PAGE2"}));

    WordDocument added = m_docs.add();
    QVERIFY(!added.isNull());
    // A new document has no file of its own, so save() must fail.
    QVERIFY(!added.save());
    QVERIFY(added.close());
}

void TestOfficeWord::insertFilesFollowOneAnother()
{
    WordDocument joined = m_docs.add();
    QVERIFY(!joined.isNull());
    WordSelection selection = m_app.selection();
    QVERIFY(selection.insertFile(path(QStringLiteral("a.docx"))));
    QVERIFY(selection.insertFile(path(QStringLiteral("b.docx"))));
    QVERIFY(selection.insertFile(path(QStringLiteral("a.docx"))));
    // Each file's first page has no break of its own, so it runs on from the
    // page before, as it would in Word: 2 + 3 + 2 pages, two of them shared.
    QCOMPARE(selection.information(WordSelection::wdNumberOfPagesInDocument), 5);
    const QString out = path(QStringLiteral("joined.odt"));
    QVERIFY(joined.saveAs(out));
    QVERIFY(joined.close());
    // markersInDocument returns every occurrence in order, so the three inserted files must appear
    // whole and in insert order.
    QCOMPARE(markersInDocument(out, {"A1", "A2", "B1", "B2", "B3"}),
             (QStringList{"A1", "A2", "B1", "B2", "B3", "A1", "A2"}));
    // Nothing between the documents: the only empty paragraph is the new
    // document's own, now at the end.
    const QString content = QString::fromUtf8(zipEntry(out, QStringLiteral("content.xml")));
    // A self-closing paragraph is an empty one: exactly one may exist, and it must lie after the
    // last A2.
    QCOMPARE(content.count(QRegularExpression(QStringLiteral("<text:p[^>]*/>"))), 1);
    QVERIFY(content.indexOf(QRegularExpression(QStringLiteral("<text:p[^>]*/>"))) > content.lastIndexOf(QStringLiteral(">A2<")));
}

void TestOfficeWord::insertFileFailures()
{
    WordDocument joined = m_docs.add();
    WordSelection selection = m_app.selection();
    // A missing file must fail without taking the office down.
    QVERIFY(!selection.insertFile(path(QStringLiteral("missing.docx"))));
    QVERIFY(m_app.isAlive());
    // An encrypted file without its password: the office would insert
    // nothing and say nothing.
    {
        WordDocument source = m_docs.open(path(QStringLiteral("a.docx")));
        QVERIFY(source.saveAs(path(QStringLiteral("sealed.odt")), QStringLiteral("pw")));
        QVERIFY(source.close());
    }
    // A fresh selection is taken after the document opened and closed in between.
    selection = m_app.selection();
    QVERIFY(!selection.insertFile(path(QStringLiteral("sealed.odt"))));
    // The refusal must carry a reason in lastError.
    QVERIFY(!m_app.lastError().isEmpty());
    // A file without text inserts nothing and that is right.
    {
        WordDocument empty = m_docs.add();
        QVERIFY(empty.saveAs(path(QStringLiteral("empty.docx"))));
        QVERIFY(empty.close());
    }
    selection = m_app.selection();
    // An empty document inserts nothing and still counts as success.
    QVERIFY(selection.insertFile(path(QStringLiteral("empty.docx"))));
    QVERIFY(joined.close());
    // No document open: no selection.
    QVERIFY(m_app.selection().isNull());
}

void TestOfficeWord::insertedFilesOfEachFormatKeepTheirParagraphs()
{
    // The office's own format joins its first paragraph to the one it lands
    // in, and a .doc leaves the insertion point at the end of its text.
    for (const QString &name : {QStringLiteral("a"), QStringLiteral("b")}) {
        // The same two sources are written as .odt and .doc, so one join can mix all three
        // formats.
        WordDocument doc = m_docs.open(path(name + QStringLiteral(".docx")));
        QVERIFY(doc.saveAs(path(name + QStringLiteral(".odt"))));
        QVERIFY(doc.saveAs(path(name + QStringLiteral(".doc"))));
        QVERIFY(doc.close());
    }
    WordDocument joined = m_docs.add();
    WordSelection selection = m_app.selection();
    for (const char *name : {"b.doc", "a.odt", "a.odt", "b.doc", "a.docx", "b.odt"})
        QVERIFY2(selection.insertFile(path(QString::fromLatin1(name))), name);
    const QString out = path(QStringLiteral("joined-formats.odt"));
    QVERIFY(joined.saveAs(out));
    QVERIFY(joined.close());
    const QStringList a = markers(2, QStringLiteral("A"));
    const QStringList b = markers(3, QStringLiteral("B"));
    QCOMPARE(markersInDocument(out, a + b), b + a + a + b + a + b);
    // Each file's first page runs on from the page before, as in Word; the
    // paragraph a file starts in takes no page break from the one before.
    WordDocument back = m_docs.open(out);
    // b.doc brings 3 pages, and each later file's first page runs on from the page before. That
    // adds 1 for each a.odt, 2 for b.doc, 1 for a.docx and 2 for b.odt: 3+1+1+2+1+2 = 10.
    QCOMPARE(m_app.selection().information(WordSelection::wdNumberOfPagesInDocument), 3 + 1 + 1 + 2 + 1 + 2);
    QVERIFY(back.close());
}

void TestOfficeWord::saveAsWritesEachFormat_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("docx") << QStringLiteral("out.docx");
    QTest::newRow("doc") << QStringLiteral("out.doc");
    QTest::newRow("odt") << QStringLiteral("out.odt");
    QTest::newRow("chinese name") << QStringLiteral("文档 1.docx");
}

void TestOfficeWord::saveAsWritesEachFormat()
{
    QFETCH(QString, name);
    WordDocument doc = m_docs.open(path(QStringLiteral("five.docx")));
    // Each format must reopen with all five pages laid out.
    QVERIFY(doc.saveAs(path(name)));
    QVERIFY(doc.close());
    WordDocument back = m_docs.open(path(name));
    QVERIFY2(!back.isNull(), qPrintable(m_app.lastError()));
    QCOMPARE(m_app.selection().information(WordSelection::wdNumberOfPagesInDocument), 5);
    QVERIFY(back.close());
}

void TestOfficeWord::saveAsFailsVisibly()
{
    WordDocument doc = m_docs.open(path(QStringLiteral("five.docx")));
    // A missing folder, a path below an existing file and a spreadsheet extension must each fail,
    // and the office must stay alive.
    QVERIFY(!doc.saveAs(path(QStringLiteral("no-such-folder/out.docx"))));
    QVERIFY(!doc.saveAs(path(QStringLiteral("five.docx/out.docx"))));
    QVERIFY(!doc.saveAs(path(QStringLiteral("out.xlsx"))));
    QVERIFY(m_app.isAlive());
    QVERIFY(doc.close());
}

void TestOfficeWord::openFailures_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("password");
    QTest::newRow("missing file") << QStringLiteral("missing.docx") << QString();
    QTest::newRow("wrong password") << QStringLiteral("locked.odt") << QStringLiteral("wrong");
    QTest::newRow("no password") << QStringLiteral("locked.odt") << QString();
}

void TestOfficeWord::openFailures()
{
    QFETCH(QString, name);
    QFETCH(QString, password);
    // locked.odt is made from a.docx on the first row that reaches here and reused by later rows;
    // its password matches neither row's.
    if (!QFile::exists(path(QStringLiteral("locked.odt")))) {
        WordDocument doc = m_docs.open(path(QStringLiteral("a.docx")));
        QVERIFY(doc.saveAs(path(QStringLiteral("locked.odt")), QStringLiteral("secret")));
        QVERIFY(doc.close());
    }
    QVERIFY(m_docs.open(path(name), password).isNull());
    QVERIFY(m_app.isAlive());
}

void TestOfficeWord::readOnlyOpenCannotChangeTheFile()
{
    QFile file(path(QStringLiteral("five.docx")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();
    // The third argument opens the file read-only; its bytes are read first for comparison.
    WordDocument doc = m_docs.open(file.fileName(), QString(), true);
    QVERIFY2(!doc.isNull(), qPrintable(m_app.lastError()));
    WordSelection selection = m_app.selection();
    QCOMPARE(selection.information(WordSelection::wdNumberOfPagesInDocument), 5);
    // Deleting pages still works in memory, but save() must refuse, and the file's bytes must be
    // unchanged afterwards.
    QVERIFY(deletePages(selection, 1, 2, 5));
    QVERIFY(!doc.save());
    QVERIFY(doc.close());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), before);
}

void TestOfficeWord::passwordKeepsEncryption_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("odt") << QStringLiteral("enc.odt");
    QTest::newRow("docx") << QStringLiteral("enc.docx");
    QTest::newRow("doc") << QStringLiteral("enc.doc");
}

void TestOfficeWord::passwordKeepsEncryption()
{
    QFETCH(QString, name);
    WordDocument doc = m_docs.open(path(QStringLiteral("five.docx")));
    // A format that cannot be encrypted must make saveAs fail and leave no file, which the branch
    // below checks.
    const bool saved = doc.saveAs(path(name), QStringLiteral("pw-2"));
    QVERIFY(doc.close());
    if (!saved) {
        QVERIFY(!QFile::exists(path(name)));
        return;
    }
    QVERIFY(m_docs.open(path(name)).isNull());
    WordDocument back = m_docs.open(path(name), QStringLiteral("pw-2"));
    QVERIFY2(!back.isNull(), qPrintable(m_app.lastError()));
    WordSelection selection = m_app.selection();
    // Deleting page 2 leaves four pages. The in-place save must keep both that change and the
    // encryption, so opening without the password still fails.
    QVERIFY(deletePages(selection, 2, 2, 5));
    QCOMPARE(selection.information(WordSelection::wdNumberOfPagesInDocument), 4);
    QVERIFY(back.save());
    QVERIFY(back.close());
    QVERIFY(m_docs.open(path(name)).isNull());
    WordDocument again = m_docs.open(path(name), QStringLiteral("pw-2"));
    QVERIFY(!again.isNull());
    QCOMPARE(m_app.selection().information(WordSelection::wdNumberOfPagesInDocument), 4);
    // An encrypted file inserts with its password.
    WordDocument joined = m_docs.add();
    // Inserting the encrypted file with a wrong password must fail.
    QVERIFY(!m_app.selection().insertFile(path(name), QStringLiteral("wrong")));
    // With the right password the inserted four pages fill the new document; if the office cannot
    // insert this format, it must at least say why.
    if (m_app.selection().insertFile(path(name), QStringLiteral("pw-2")))
        QCOMPARE(m_app.selection().information(WordSelection::wdNumberOfPagesInDocument), 4);
    else
        QVERIFY(!m_app.lastError().isEmpty()); // a format whose encrypted insertion the office cannot do
    QVERIFY(joined.close());
    QVERIFY(again.close());
}

QTEST_GUILESS_MAIN(TestOfficeWord)
#include "tst_officeword.moc"
