/*
 * Builds test fixtures as flat ODF text documents, turns them into saved office files through the
 * WordApplication wrappers, and reads the results back as page counts, markers and per-page PDF
 * text. makeWordDocuments writes each fixture's flat XML beside its target path, opens it in the
 * office application, saves it under the target name and deletes the flat file. readWordDocuments
 * reopens saved files to count their pages. flatHardCase and flatDocumentWithLongTable build
 * layout-stress documents from flatText's skeleton, numbered filler paragraphs and an embedded
 * PNG. pdfPageTexts converts files to PDF in one headless soffice run and splits the pdftotext
 * output into whitespace-free pages, optionally counting images per page with pdfimages.
 */
#include "wordtestsupport.h"

#include "office/officetestsupport.h"

#include "office/comapartmentguard.h"
#include "office/wordapplication.h"
#include "office/worddocument.h"
#include "office/worddocuments.h"
#include "office/wordselection.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

// Returns true only when every fixture was written, opened, optionally switched in how it shows
// revisions, and saved. On the first failure it stops, writes a message into *error when error is
// non-null, and returns false. An empty fixture list still starts and quits the application and
// returns true.
bool makeWordDocuments(const QList<WordFixture> &fixtures, QString *error)
{
    // Constructed before any wrapper object, so by reverse destruction order it outlives app, docs
    // and each doc.
    ComApartmentGuard guard;
    QString reason;
    // When the application cannot be created nothing is written, and reason becomes the error
    // text.
    WordApplication app = WordApplication::create(&reason);
    if (app.isNull()) {
        if (error)
            *error = reason;
        return false;
    }
    WordDocuments docs = app.documents();
    bool ok = true;
    for (const WordFixture &f : fixtures) {
        // The flat file sits beside the target with an added extension, so out/a.docx gives
        // out/a.docx.fodt. It is removed again below whether or not the fixture succeeded.
        const QString flat = f.path + QStringLiteral(".fodt");
        bool written = false;
        // Fixtures with no flatXml are built from their marker list by writeFlatDocument;
        // otherwise the given XML is written unchanged as UTF-8.
        if (f.flatXml.isEmpty()) {
            written = writeFlatDocument(flat, f.markers);
        } else {
            QFile out(flat);
            // write returns -1 on error, so any non-negative count counts as written. out goes out
            // of scope at the end of this block, which closes the file before the office
            // application opens it.
            written = out.open(QIODevice::WriteOnly) && out.write(f.flatXml.toUtf8()) >= 0;
        }
        // A failed write leaves doc null, so the check below reports it with the same message as a
        // failed open.
        WordDocument doc = written ? docs.open(flat) : WordDocument();
        // Short-circuit order matters: revisions are set only on an open document and only when
        // showChanges is not negative (1 shows them, any other non-negative value hides them), and
        // saving is tried only when the earlier steps did not fail. The message carries
        // app.lastError().
        if (doc.isNull() || (f.showChanges >= 0 && !doc.setShowRevisions(f.showChanges == 1)) || !doc.saveAs(f.path, f.password)) {
            if (error)
                *error = QStringLiteral("cannot make %1: %2").arg(f.path, app.lastError());
            ok = false;
        }
        // A document that opened is closed even when a later step failed, so it is not left open
        // while the loop moves on or the application quits.
        if (!doc.isNull())
            doc.close();
        QFile::remove(flat);
        // ok is never reset, so once it is false the loop ends, later fixtures are not made, and
        // the error keeps this fixture's message.
        if (!ok)
            break;
    }
    // Clearing and quitting happen on both the success and the failure path, while the guard is
    // still alive.
    docs.clear();
    app.quit();
    return ok;
}

// Numbers run from 1 to n, so pageMarkers(3, "P") gives P1, P2, P3; an n of zero or less gives an
// empty list.
QStringList pageMarkers(int n, const QString &prefix)
{
    QStringList list;
    for (int i = 1; i <= n; ++i)
        list << prefix + QString::number(i);
    return list;
}

// Returns one WordReadBack per path, in the same order, even when the application or a document
// cannot be opened; such entries keep the pages value of a default WordReadBack. The same password
// is passed for every path.
QList<WordReadBack> readWordDocuments(const QStringList &paths, const QStringList &markers, const QString &password)
{
    QList<WordReadBack> result;
    ComApartmentGuard guard;
    WordApplication app = WordApplication::create();
    // A null application yields a null documents collection, which makes every open below yield a
    // null document, so the loop still produces one entry per path.
    WordDocuments docs = app.isNull() ? WordDocuments() : app.documents();
    for (const QString &path : paths) {
        WordReadBack back;
        WordDocument doc = docs.isNull() ? WordDocument() : docs.open(path, password, true);
        if (!doc.isNull()) {
            // The page count is read through the application's selection while the document is
            // still open, so doc is closed only after it.
            back.pages = app.selection().information(WordSelection::wdNumberOfPagesInDocument);
            doc.close();
        }
        // Markers are read from the file itself by markersInDocument, and only when no password
        // was given; with a password, back.markers stays default.
        if (password.isEmpty())
            back.markers = markersInDocument(path, markers);
        result << back;
    }
    docs.clear();
    if (!app.isNull())
        app.quit();
    return result;
}

// Builds a flat text document of a paragraph FIRST, a one-column table T whose rows read ROW1 to
// ROWrows, and a paragraph LAST that starts a new page through style PB. A rows of 0 or less gives
// a table with its column but no rows.
QString flatDocumentWithLongTable(int rows)
{
    QString table = QStringLiteral("<table:table table:name=\"T\"><table:table-column/>");
    for (int i = 1; i <= rows; ++i)
        table += QStringLiteral("<table:table-row><table:table-cell><text:p>ROW%1</text:p></table:table-cell></table:table-row>").arg(i);
    table += QStringLiteral("</table:table>");
    return QStringLiteral(
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<office:document xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
               "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" "
               "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
               "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
               "xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\" "
               "office:version=\"1.2\" office:mimetype=\"application/vnd.oasis.opendocument.text\">"
               "<office:automatic-styles><style:style style:name=\"PB\" style:family=\"paragraph\">"
               "<style:paragraph-properties fo:break-before=\"page\"/></style:style></office:automatic-styles>"
               "<office:body><office:text><text:p>FIRST</text:p>%1<text:p text:style-name=\"PB\">LAST</text:p>"
               "</office:text></office:body></office:document>\n")
        .arg(table);
}

namespace {

QString flatText(const QString &styles, const QString &masters, const QString &body)
{
    return QStringLiteral(
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<office:document xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
               "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" "
               "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
               "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
               "xmlns:draw=\"urn:oasis:names:tc:opendocument:xmlns:drawing:1.0\" "
               "xmlns:svg=\"urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0\" "
               "xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
               "xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\" "
               "xmlns:dc=\"http://purl.org/dc/elements/1.1/\" "
               "office:version=\"1.2\" office:mimetype=\"application/vnd.oasis.opendocument.text\">"
               "<office:automatic-styles>"
               "<style:page-layout style:name=\"PL1\"><style:page-layout-properties fo:page-width=\"21cm\" "
               "fo:page-height=\"29.7cm\" fo:margin-top=\"2cm\" fo:margin-bottom=\"2cm\" fo:margin-left=\"2cm\" "
               "fo:margin-right=\"2cm\"/></style:page-layout>"
               "<style:style style:name=\"PB\" style:family=\"paragraph\">"
               "<style:paragraph-properties fo:break-before=\"page\"/></style:style>%1</office:automatic-styles>"
               "<office:master-styles><style:master-page style:name=\"Standard\" style:page-layout-name=\"PL1\"/>%2"
               "</office:master-styles><office:body><office:text>%3</office:text></office:body></office:document>\n")
        .arg(styles, masters, body);
}

// A paragraph of about a third of a page, named by its number.
QString filler(int i)
{
    // Sixty words, each tagged with the paragraph number and the word's index, so any fragment of
    // text can be traced to its place: filler(3) reads P3 w3x0 w3x1 and so on up to w3x59.
    QString words;
    for (int w = 0; w < 60; ++w)
        words += QStringLiteral(" w%1x%2").arg(i).arg(w);
    return QStringLiteral("P%1%2").arg(i).arg(words);
}

// Encodes a 40 by 40 pixel single-colour image as PNG and returns it as base64 text, the form
// office:binary-data holds inside draw:image.
QString smallPicture()
{
    QImage image(40, 40, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return QString::fromLatin1(png.toBase64());
}

} // namespace

// Exposes flatText, which is local to this file, to other callers under its own name.
QString flatOdt(const QString &styles, const QString &masters, const QString &body)
{
    return flatText(styles, masters, body);
}

// Returns a flat text document for the named layout case; each branch only fills styles, masters
// and body, and a name with no branch gives the skeleton with an empty body. Marker words such as
// SECTION, PAGE, ROW and END carry their index, so a page's text can be matched to where it came
// from.
QString flatHardCase(const QString &name)
{
    QString styles;
    QString masters;
    QString body;
    // flowing: 24 filler paragraphs with no breaks or styles, so pages end wherever the text runs
    // out of room.
    if (name == QLatin1String("flowing")) {
        for (int i = 1; i <= 24; ++i)
            body += QStringLiteral("<text:p>%1</text:p>").arg(filler(i));
    } else if (name == QLatin1String("emptyHeading")) {
        // A big centred title, then pages that open with an empty heading
        // paragraph, the text after it running on over the pages.
        styles = QStringLiteral(
            "<style:style style:name=\"Big\" style:family=\"paragraph\"><style:paragraph-properties fo:text-align=\"center\"/>"
            "<style:text-properties fo:font-size=\"48pt\" fo:font-weight=\"bold\"/></style:style>"
            "<style:style style:name=\"HeadingOnPage\" style:family=\"paragraph\" style:parent-style-name=\"Heading_20_2\">"
            "<style:paragraph-properties fo:break-before=\"page\"/></style:style>");
        // The title comes before any page-breaking heading, so it shares page 1 with filler(1).
        body = QStringLiteral("<text:p text:style-name=\"Big\">BIGTITLE</text:p><text:p>%1</text:p>").arg(filler(1));
        // Two chapters, each an empty outline-level-2 heading whose style breaks the page before
        // it, then fillers numbered chapter*10+i: 11 to 18, then 21 to 28.
        for (int chapter = 1; chapter <= 2; ++chapter) {
            body += QStringLiteral("<text:h text:style-name=\"HeadingOnPage\" text:outline-level=\"2\"/>");
            for (int i = 1; i <= 8; ++i)
                body += QStringLiteral("<text:p>%1</text:p>").arg(filler(chapter * 10 + i));
        }
    } else if (name == QLatin1String("pageStyles")) {
        // PL2 is the landscape layout, 29.7 by 21 cm. ToWide moves to master page Wide, which uses
        // PL2 and shows WIDEHEAD in its header, while ToTall goes back to Standard.
        styles = QStringLiteral(
            "<style:page-layout style:name=\"PL2\"><style:page-layout-properties fo:page-width=\"29.7cm\" "
            "fo:page-height=\"21cm\" style:print-orientation=\"landscape\" fo:margin-top=\"2cm\" "
            "fo:margin-bottom=\"2cm\" fo:margin-left=\"2cm\" fo:margin-right=\"2cm\"/></style:page-layout>"
            "<style:style style:name=\"ToWide\" style:family=\"paragraph\" style:master-page-name=\"Wide\"/>"
            "<style:style style:name=\"ToTall\" style:family=\"paragraph\" style:master-page-name=\"Standard\"/>");
        masters = QStringLiteral("<style:master-page style:name=\"Wide\" style:page-layout-name=\"PL2\">"
                                 "<style:header><text:p>WIDEHEAD</text:p></style:header></style:master-page>");
        // Section 1 has no style; of the rest, multiples of 3 (3, 6, 9, 12) take ToWide and the
        // others ToTall, so the page style flips several times. Each section is its title
        // paragraph followed by one filler.
        for (int i = 1; i <= 12; ++i) {
            const QString style = i == 1 ? QString() : QStringLiteral(" text:style-name=\"%1\"").arg(i % 3 == 0 ? "ToWide" : "ToTall");
            body += QStringLiteral("<text:p%1>SECTION%2</text:p><text:p>%3</text:p>").arg(style).arg(i).arg(filler(i));
        }
    } else if (name == QLatin1String("notes")) {
        // Eighteen paragraphs each end with a note whose id and citation are its number; every
        // fourth (4, 8, 12, 16) is an endnote and the other fourteen are footnotes. A note's body
        // is NOTEi followed by the first 200 characters of filler(100 + i).
        for (int i = 1; i <= 18; ++i) {
            const QString cls = i % 4 == 0 ? QStringLiteral("endnote") : QStringLiteral("footnote");
            body += QStringLiteral("<text:p>%1<text:note text:id=\"n%2\" text:note-class=\"%3\"><text:note-citation>%2"
                                   "</text:note-citation><text:note-body><text:p>NOTE%2 %4</text:p></text:note-body>"
                                   "</text:note></text:p>")
                        .arg(filler(i))
                        .arg(i)
                        .arg(cls, filler(100 + i).left(200));
        }
    } else if (name == QLatin1String("frames")) {
        // The body opens with a text frame anchored to page 2 at 2 cm across and 3 cm down,
        // holding PAGEFRAME, before any paragraph text.
        body = QStringLiteral("<draw:frame draw:name=\"F1\" text:anchor-type=\"page\" text:anchor-page-number=\"2\" "
                              "svg:x=\"2cm\" svg:y=\"3cm\" svg:width=\"6cm\" svg:height=\"3cm\"><draw:text-box>"
                              "<text:p>PAGEFRAME</text:p></draw:text-box></draw:frame>");
        // The PNG is encoded once and reused for every picture.
        const QString picture = smallPicture();
        for (int i = 1; i <= 16; ++i) {
            body += QStringLiteral("<text:p>%1</text:p>").arg(filler(i));
            // After fillers 3, 6, 9, 12 and 15 comes a paragraph holding a 4 cm picture named Ii
            // and the text PICi, five pictures in all.
            if (i % 3 == 0)
                body += QStringLiteral("<text:p><draw:frame draw:name=\"I%1\" text:anchor-type=\"paragraph\" "
                                       "svg:width=\"4cm\" svg:height=\"4cm\"><draw:image><office:binary-data>%2"
                                       "</office:binary-data></draw:image></draw:frame>PIC%1</text:p>")
                            .arg(i)
                            .arg(picture);
        }
    } else if (name == QLatin1String("headers")) {
        // Two page styles, each with its own header and footer; the first
        // one's header differs on left pages and shows the page number.
        styles = QStringLiteral(
            "<style:style style:name=\"ToOther\" style:family=\"paragraph\" style:master-page-name=\"Other\"/>"
            "<style:style style:name=\"ToPlain\" style:family=\"paragraph\" style:master-page-name=\"Plain\"/>");
        // Master Plain has a right header with a page-number field between PGNO and ENDPG, a
        // separate left header and a footer; Other puts the page number in its footer instead.
        // Both use PL1.
        masters = QStringLiteral(
            "<style:master-page style:name=\"Plain\" style:page-layout-name=\"PL1\">"
            "<style:header><text:p>RIGHTHEAD PGNO<text:page-number text:select-page=\"current\">1</text:page-number>"
            "ENDPG</text:p></style:header><style:header-left><text:p>LEFTHEAD</text:p></style:header-left>"
            "<style:footer><text:p>PLAINFOOT</text:p></style:footer></style:master-page>"
            "<style:master-page style:name=\"Other\" style:page-layout-name=\"PL1\">"
            "<style:header><text:p>OTHERHEAD</text:p></style:header><style:footer><text:p>OTHERFOOT PGNO"
            "<text:page-number text:select-page=\"current\">1</text:page-number>ENDPG</text:p></style:footer>"
            "</style:master-page>");
        // Every section title names a master page: sections 4 and 8 go to Other, the other seven
        // to Plain.
        for (int i = 1; i <= 9; ++i) {
            const QString style = QStringLiteral(" text:style-name=\"%1\"").arg(i % 4 == 0 ? "ToOther" : "ToPlain");
            body += QStringLiteral("<text:p%1>SECTION%2</text:p><text:p>%3</text:p>").arg(style).arg(i).arg(filler(i));
        }
    } else if (name == QLatin1String("firstPage")) {
        // One run of pages of a style whose first page has a header of its
        // own: a part that begins later in the run must not show it.
        styles = QStringLiteral("<style:style style:name=\"ToPlain\" style:family=\"paragraph\" style:master-page-name=\"Plain\"/>");
        // Only Plain is defined, with run header RUNHEAD and first-page header FIRSTHEAD.
        masters = QStringLiteral(
            "<style:master-page style:name=\"Plain\" style:page-layout-name=\"PL1\">"
            "<style:header><text:p>RUNHEAD</text:p></style:header>"
            "<style:header-first><text:p>FIRSTHEAD</text:p></style:header-first></style:master-page>");
        // START enters Plain once; the five PAGE paragraphs then break pages through PB without
        // naming a master page, so they stay in the same run.
        body = QStringLiteral("<text:p text:style-name=\"ToPlain\">START</text:p>");
        for (int i = 1; i <= 5; ++i)
            body += QStringLiteral("<text:p text:style-name=\"PB\">PAGE%1</text:p><text:p>%2</text:p>").arg(i).arg(filler(i));
    } else if (name == QLatin1String("tallFirstHeader")) {
        // Text flowing over a run of pages of a style whose first page has
        // a taller header of its own: a part that begins later in the run
        // must keep the lines of its first page.
        styles = QStringLiteral("<style:style style:name=\"ToPlain\" style:family=\"paragraph\" style:master-page-name=\"Plain\"/>");
        // Six FIRSTHEAD paragraphs make the first-page header several lines taller than the
        // one-line RUNHEAD.
        QString tall;
        for (int i = 0; i < 6; ++i)
            tall += QStringLiteral("<text:p>FIRSTHEAD</text:p>");
        masters = QStringLiteral("<style:master-page style:name=\"Plain\" style:page-layout-name=\"PL1\">"
                                 "<style:header><text:p>RUNHEAD</text:p></style:header>"
                                 "<style:header-first>%1</style:header-first></style:master-page>")
                      .arg(tall);
        body = QStringLiteral("<text:p text:style-name=\"ToPlain\">START</text:p>");
        for (int i = 1; i <= 20; ++i)
            body += QStringLiteral("<text:p>%1</text:p>").arg(filler(i));
    } else if (name == QLatin1String("symbolSigns")) {
        // Signs of a symbol font on every page: a part must show them, or
        // fail.
        styles = QStringLiteral("<style:style style:name=\"Sym\" style:family=\"text\"><style:text-properties "
                                "fo:font-family=\"Symbol\" style:font-charset=\"x-symbol\"/></style:style>");
        // Three pages, each opening with PAGEi and the two character references in a span of style
        // Sym between SIGNS and END; pages 2 and 3 start through PB.
        for (int i = 1; i <= 3; ++i)
            body += QStringLiteral("<text:p%1>PAGE%2 SIGNS <text:span text:style-name=\"Sym\">&#xF0B7;&#xF0A7;</text:span> END</text:p>"
                                   "<text:p>%3</text:p>")
                        .arg(i == 1 ? QString() : QStringLiteral(" text:style-name=\"PB\""))
                        .arg(i)
                        .arg(filler(i));
    } else if (name == QLatin1String("numbered")) {
        // A numbered list whose items run over many pages, a bulleted one
        // and one numbered in roman numerals.
        styles = QStringLiteral(
            "<text:list-style style:name=\"Num\"><text:list-level-style-number text:level=\"1\" "
            "style:num-suffix=\".\" style:num-format=\"1\"><style:list-level-properties "
            "text:list-level-position-and-space-mode=\"label-alignment\"><style:list-level-label-alignment "
            "text:label-followed-by=\"listtab\" fo:text-indent=\"-0.6cm\" fo:margin-left=\"1.2cm\"/>"
            "</style:list-level-properties></text:list-level-style-number></text:list-style>"
            "<style:style style:name=\"NumPara\" style:family=\"paragraph\" style:list-style-name=\"Num\"/>"
            "<text:list-style style:name=\"Dot\"><text:list-level-style-bullet text:level=\"1\" text:bullet-char=\"*\">"
            "<style:list-level-properties text:list-level-position-and-space-mode=\"label-alignment\">"
            "<style:list-level-label-alignment text:label-followed-by=\"listtab\" fo:text-indent=\"-0.6cm\" "
            "fo:margin-left=\"1.2cm\"/></style:list-level-properties></text:list-level-style-bullet></text:list-style>"
            "<style:style style:name=\"DotPara\" style:family=\"paragraph\" style:list-style-name=\"Dot\"/>"
            "<text:list-style style:name=\"Roman\"><text:list-level-style-number text:level=\"1\" "
            "style:num-suffix=\".\" style:num-format=\"I\"/></text:list-style>"
            "<style:style style:name=\"RomanPara\" style:family=\"paragraph\" style:list-style-name=\"Roman\"/>");
        // Three lists back to back: Num with arabic labels over fillers 1 to 16, Dot with an
        // asterisk bullet over 17 to 24, and Roman over 25 to 32. Each item's paragraph names the
        // style tied to its list; Roman's level style sets only format and suffix, with no label
        // alignment.
        body = QStringLiteral("<text:list text:style-name=\"Num\">");
        for (int i = 1; i <= 16; ++i)
            body += QStringLiteral("<text:list-item><text:p text:style-name=\"NumPara\">%1</text:p></text:list-item>").arg(filler(i));
        body += QStringLiteral("</text:list><text:list text:style-name=\"Dot\">");
        for (int i = 17; i <= 24; ++i)
            body += QStringLiteral("<text:list-item><text:p text:style-name=\"DotPara\">%1</text:p></text:list-item>").arg(filler(i));
        body += QStringLiteral("</text:list><text:list text:style-name=\"Roman\">");
        for (int i = 25; i <= 32; ++i)
            body += QStringLiteral("<text:list-item><text:p text:style-name=\"RomanPara\">%1</text:p></text:list-item>").arg(filler(i));
        body += QStringLiteral("</text:list>");
    } else if (name == QLatin1String("blankEnd")) {
        // A page break before an empty last paragraph: the last page shows
        // nothing.
        for (int i = 1; i <= 9; ++i)
            body += QStringLiteral("<text:p>%1</text:p>").arg(filler(i));
        // The closing paragraph is empty and self-closed, so the page it breaks to has no text.
        body += QStringLiteral("<text:p text:style-name=\"PB\"/>");
    } else if (name == QLatin1String("blankPages")) {
        // Two blank pages at the end, each an empty paragraph with a page
        // break before: a part of the first ends where the last begins.
        body = QStringLiteral("<text:p>%1</text:p><text:p text:style-name=\"PB\"/><text:p text:style-name=\"PB\"/>").arg(filler(1));
    } else if (name == QLatin1String("wordArt")) {
        // Word art: text drawn as outlines, on several pages; the export
        // shows no text for it, and a round trip that made it a plain
        // text box would.
        const QString art = QStringLiteral(
            "<text:p><draw:custom-shape draw:name=\"A%1\" text:anchor-type=\"paragraph\" svg:width=\"12cm\" "
            "svg:height=\"3cm\"><text:p>WORDART%1</text:p><draw:enhanced-geometry svg:viewBox=\"0 0 21600 21600\" "
            "draw:text-areas=\"0 0 21600 21600\" draw:text-path=\"true\" draw:text-path-mode=\"shape\" "
            "draw:text-path-scale=\"shape\" draw:type=\"fontwork-plain-text\" "
            "draw:enhanced-path=\"M 0 0 L 21600 0 N M 0 21600 L 21600 21600 N\"/></draw:custom-shape>%2</text:p>");
        // Paragraphs 1, 7 and 13 hold a fontwork shape named Ai whose text is WORDARTi, followed
        // by that filler's text; the other fifteen are plain fillers. The first arg fills both %1
        // slots of art, the second its %2.
        for (int i = 1; i <= 18; ++i)
            body += i % 6 == 1 ? art.arg(i).arg(filler(i)) : QStringLiteral("<text:p>%1</text:p>").arg(filler(i));
    } else if (name == QLatin1String("pictureAcross")) {
        // A picture anchored to a paragraph that begins on page 1 and runs
        // on over pages 2 and 3: it stands on page 1 only.
        const QString picture = smallPicture();
        for (int i = 1; i <= 5; ++i)
            body += QStringLiteral("<text:p>%1</text:p>").arg(filler(i));
        // Fillers 6 to 21, sixteen of them, are joined with spaces into one paragraph, so it runs
        // on over several pages.
        QString across;
        for (int i = 6; i <= 21; ++i)
            across += QLatin1Char(' ') + filler(i);
        // The picture is the first thing in that long paragraph, so its anchor lies at the
        // paragraph's start, before the text runs on.
        body += QStringLiteral("<text:p><draw:frame draw:name=\"I1\" text:anchor-type=\"paragraph\" svg:width=\"3cm\" "
                               "svg:height=\"3cm\"><draw:image><office:binary-data>%1</office:binary-data></draw:image>"
                               "</draw:frame>%2</text:p>")
                    .arg(picture, across);
        // Five closing fillers follow, so the document goes on past the long paragraph.
        for (int i = 22; i <= 26; ++i)
            body += QStringLiteral("<text:p>%1</text:p>").arg(filler(i));
    } else if (name == QLatin1String("tracked")) {
        // Tracked insertions and deletions on every page, and changes still
        // being recorded: what a cut deletes must go for good.
        QString regions;
        // For each i, a deletion region di holding a removed paragraph GONEi and an empty
        // insertion region ii are declared, both with the fixed author T.
        for (int i = 1; i <= 30; ++i) {
            regions += QStringLiteral("<text:changed-region text:id=\"d%1\"><text:deletion><office:change-info>"
                                      "<dc:creator>T</dc:creator><dc:date>2020-01-01T00:00:00</dc:date></office:change-info>"
                                      "<text:p>GONE%1</text:p></text:deletion></text:changed-region>"
                                      "<text:changed-region text:id=\"i%1\"><text:insertion><office:change-info>"
                                      "<dc:creator>T</dc:creator><dc:date>2020-01-01T00:00:00</dc:date></office:change-info>"
                                      "</text:insertion></text:changed-region>")
                           .arg(i);
            // Each paragraph marks where di was deleted with a single change point and wraps NEWi
            // between the start and end of ii.
            body += QStringLiteral("<text:p>%1 <text:change text:change-id=\"d%2\"/><text:change-start text:change-id=\"i%2\"/>"
                                   "NEW%2<text:change-end text:change-id=\"i%2\"/></text:p>")
                        .arg(filler(i))
                        .arg(i);
        }
        // The change list is put before all paragraphs, and track-changes is set to true so the
        // document keeps recording changes.
        body = QStringLiteral("<text:tracked-changes text:track-changes=\"true\">%1</text:tracked-changes>%2").arg(regions, body);
    } else if (name == QLatin1String("tallRows")) {
        // Rows of about half a page, so pages begin inside rows.
        QString rows;
        // Eight rows of two cells: the first holds ROWi with filler(i) and a second paragraph
        // filler(20 + i), the second holds filler(40 + i).
        for (int i = 1; i <= 8; ++i)
            rows += QStringLiteral("<table:table-row><table:table-cell><text:p>ROW%1 %2</text:p><text:p>%3</text:p></table:table-cell>"
                                   "<table:table-cell><text:p>%4</text:p></table:table-cell></table:table-row>")
                        .arg(i)
                        .arg(filler(i), filler(20 + i), filler(40 + i));
        // BEFORE and AFTER bracket the table, so text on either side of it can be found on its
        // pages.
        body = QStringLiteral("<text:p>BEFORE</text:p><table:table table:name=\"T\"><table:table-column "
                              "table:number-columns-repeated=\"2\"/>%1</table:table><text:p>AFTER</text:p>")
                   .arg(rows);
    } else if (name == QLatin1String("tallRowsEmptyFirstHeader")) {
        // Rows of one tall cell, so pages begin inside rows, on pages of a
        // style whose first page shows no header; the cell's lines read in
        // order wherever a page breaks them.
        styles = QStringLiteral("<style:style style:name=\"ToPlain\" style:family=\"paragraph\" style:master-page-name=\"Plain\"/>");
        // Plain's first-page header holds one empty paragraph, so the first page of the run shows
        // no header while the pages after it show RUNHEAD.
        masters = QStringLiteral(
            "<style:master-page style:name=\"Plain\" style:page-layout-name=\"PL1\">"
            "<style:header><text:p>RUNHEAD</text:p></style:header>"
            "<style:header-first><text:p/></style:header-first></style:master-page>");
        QString rows;
        // One-column rows: ROWi with filler(i), then filler(20 + i), in the single cell.
        for (int i = 1; i <= 8; ++i)
            rows += QStringLiteral("<table:table-row><table:table-cell><text:p>ROW%1 %2</text:p><text:p>%3</text:p></table:table-cell>"
                                   "</table:table-row>")
                        .arg(i)
                        .arg(filler(i), filler(20 + i));
        // BEFORE carries ToPlain, so the table lies in Plain's run from its first page on.
        body = QStringLiteral("<text:p text:style-name=\"ToPlain\">BEFORE</text:p><table:table table:name=\"T\">"
                              "<table:table-column/>%1</table:table><text:p>AFTER</text:p>")
                   .arg(rows);
    } else if (name == QLatin1String("wideRows")) {
        // Rows of four columns that run over pages, one tall cell each; a
        // note cited, and pictures anchored, late in rows, on the pages the
        // rows run on to: they go with their rows.
        const QString picture = smallPicture();
        // Each row's first cell holds ROWi with the first 240 characters of filler(i), the first
        // 240 of filler(20 + i), then a paragraph with a 1 cm picture Ii followed by ENDi; the
        // other three cells hold BCELLi, CCELLi and DCELLi.
        QString rows;
        for (int i = 1; i <= 8; ++i) {
            QString extra = QStringLiteral("<draw:frame draw:name=\"I%1\" text:anchor-type=\"paragraph\" svg:width=\"1cm\" svg:height=\"1cm\">"
                                           "<draw:image><office:binary-data>%2</office:binary-data></draw:image></draw:frame>").arg(i).arg(picture);
            // Only row 2 also gets a footnote, WIDENOTE, right after its picture.
            if (i == 2)
                extra += QStringLiteral("<text:note text:id=\"n1\" text:note-class=\"footnote\"><text:note-citation>1"
                                        "</text:note-citation><text:note-body><text:p>WIDENOTE</text:p></text:note-body></text:note>");
            // The first arg fills every %1 with i and the second fills %2 to %4 in one call, so
            // the filler and picture text are not scanned for placeholders.
            rows += QStringLiteral("<table:table-row><table:table-cell><text:p>ROW%1 %2</text:p><text:p>%3</text:p><text:p>%4END%1</text:p>"
                                   "</table:table-cell><table:table-cell><text:p>BCELL%1</text:p></table:table-cell><table:table-cell>"
                                   "<text:p>CCELL%1</text:p></table:table-cell><table:table-cell><text:p>DCELL%1</text:p></table:table-cell>"
                                   "</table:table-row>")
                        .arg(i)
                        .arg(filler(i).left(240), filler(20 + i).left(240), extra);
        }
        body = QStringLiteral("<text:p>BEFORE</text:p><table:table table:name=\"T\"><table:table-column "
                              "table:number-columns-repeated=\"4\"/>%1</table:table><text:p>AFTER</text:p>")
                   .arg(rows);
    } else if (name == QLatin1String("innerTables")) {
        // Rows whose first cell opens with a table of its own, each about
        // two thirds of a page: pages begin inside the inner tables, and
        // rows begin where their inner tables do.
        QString rows;
        // Six rows; each first cell holds an inner one-column table Ii of two rows, INNERi with
        // filler(i) and then filler(20 + i), and the second cell holds SIDEi.
        for (int i = 1; i <= 6; ++i)
            rows += QStringLiteral("<table:table-row><table:table-cell><table:table table:name=\"I%1\"><table:table-column/>"
                                   "<table:table-row><table:table-cell><text:p>INNER%1 %2</text:p></table:table-cell></table:table-row>"
                                   "<table:table-row><table:table-cell><text:p>%3</text:p></table:table-cell></table:table-row>"
                                   "</table:table></table:table-cell><table:table-cell><text:p>SIDE%1</text:p></table:table-cell>"
                                   "</table:table-row>")
                        .arg(i)
                        .arg(filler(i), filler(20 + i));
        // The outer table is the first thing in the body, with no paragraph before it.
        body = QStringLiteral("<table:table table:name=\"T\"><table:table-column table:number-columns-repeated=\"2\"/>%1"
                              "</table:table><text:p>AFTER</text:p>")
                   .arg(rows);
    } else if (name == QLatin1String("longRow")) {
        // One row that runs over three pages: the pages after its first lie
        // all inside it.
        QString cell;
        // Sixteen fillers stacked in one cell set the height of the table's only row.
        for (int i = 1; i <= 16; ++i)
            cell += QStringLiteral("<text:p>%1</text:p>").arg(filler(i));
        // The second cell holds only SIDE, and AFTER is followed by filler(30), so the last page
        // has text beyond the table.
        body = QStringLiteral("<text:p>BEFORE</text:p><table:table table:name=\"T\"><table:table-column "
                              "table:number-columns-repeated=\"2\"/><table:table-row><table:table-cell>%1</table:table-cell>"
                              "<table:table-cell><text:p>SIDE</text:p></table:table-cell></table:table-row></table:table>"
                              "<text:p>AFTER %2</text:p>")
                   .arg(cell, filler(30));
    } else if (name == QLatin1String("fileName")) {
        // A field in the body that shows the file's name: a part shows its
        // own.
        for (int i = 1; i <= 4; ++i)
            body += QStringLiteral("<text:p%1>PAGE%2 FNAME<text:file-name text:display=\"name-and-extension\">x</text:file-name>"
                                   "ENDFN</text:p><text:p>%3</text:p>")
                        .arg(i == 1 ? QString() : QStringLiteral(" text:style-name=\"PB\""))
                        .arg(i)
                        .arg(filler(i));
    } else if (name == QLatin1String("spaceAbove")) {
        // One-line paragraphs with a tall space above each: every page
        // after the first begins with one, whose space its page leaves out.
        styles = QStringLiteral("<style:style style:name=\"Spaced\" style:family=\"paragraph\">"
                                "<style:paragraph-properties fo:margin-top=\"3cm\"/></style:style>");
        // Forty one-line paragraphs, each with 3 cm of space above it.
        for (int i = 1; i <= 40; ++i)
            body += QStringLiteral("<text:p text:style-name=\"Spaced\">SPACED%1</text:p>").arg(i);
    } else if (name == QLatin1String("spacedParagraphs")) {
        // Short paragraphs with space above and below: how much of it
        // stands between two of them decides where each page ends.
        styles = QStringLiteral("<style:style style:name=\"Spaced\" style:family=\"paragraph\">"
                                "<style:paragraph-properties fo:margin-top=\"0.8cm\" fo:margin-bottom=\"0.8cm\"/></style:style>");
        // Forty-eight paragraphs with 0.8 cm above and 0.8 cm below each; between two neighbours
        // that is 1.6 cm if both margins count and 0.8 cm if only one does.
        for (int i = 1; i <= 48; ++i)
            body += QStringLiteral("<text:p text:style-name=\"Spaced\">SPACED%1</text:p>").arg(i);
    } else if (name == QLatin1String("lineBreaks")) {
        // One paragraph of short lines ended by manual line breaks, over
        // pages: each page after the first begins right after a break.
        QString lines;
        // LINE1 to LINE110 with a line break before every line but the first, so the paragraph
        // holds 109 breaks.
        for (int i = 1; i <= 110; ++i)
            lines += QStringLiteral("%1LINE%2").arg(i > 1 ? QStringLiteral("<text:line-break/>") : QString()).arg(i);
        // filler(1) and filler(2) stand before and after, so the line paragraph begins and ends
        // mid-document.
        body = QStringLiteral("<text:p>%1</text:p><text:p>%2</text:p><text:p>%3</text:p>").arg(filler(1), lines, filler(2));
    } else if (name == QLatin1String("tableFillsPage")) {
        // A table of rows of fixed height that fills its page all but less
        // than a line: the paragraph after it begins the next page.
        styles = QStringLiteral("<style:style style:name=\"Tall\" style:family=\"table-row\">"
                                "<style:table-row-properties style:row-height=\"5.08cm\"/></style:style>");
        // Five rows of 5.08 cm make 25.4 cm, 0.3 cm short of PL1's 25.7 cm text height (29.7 cm
        // minus two 2 cm margins).
        QString rows;
        for (int i = 1; i <= 5; ++i)
            rows += QStringLiteral("<table:table-row table:style-name=\"Tall\"><table:table-cell><text:p>CELL%1</text:p>"
                                   "</table:table-cell></table:table-row>").arg(i);
        // The table opens the body; nine fillers follow it.
        body = QStringLiteral("<table:table table:name=\"T\"><table:table-column/>%1</table:table>").arg(rows);
        for (int i = 1; i <= 9; ++i)
            body += QStringLiteral("<text:p>%1</text:p>").arg(filler(i));
    } else if (name == QLatin1String("pageTables")) {
        // Tables that each open a page of their own (in a page style of
        // their own after the first), touching, with a table in the last
        // cell of each: a part that ends with the first loses the others,
        // and the office moves a deleted table's page style onto the
        // paragraph that must follow the kept one.
        styles = QStringLiteral("<style:style style:name=\"Tall\" style:family=\"table-row\">"
                                "<style:table-row-properties style:row-height=\"5.08cm\"/></style:style>"
                                "<style:style style:name=\"NewPage\" style:family=\"table\" style:master-page-name=\"Other\">"
                                "<style:table-properties style:width=\"16cm\" table:align=\"left\"/></style:style>");
        // Other uses the same PL1 layout as Standard, so the pages look alike and only the master
        // page name changes.
        masters = QStringLiteral("<style:master-page style:name=\"Other\" style:page-layout-name=\"PL1\"/>");
        // Three tables T1 to T3, each of four Tall rows TtCELL1 to TtCELL4 and a fifth Tall row
        // holding TtLAST and an inner table Int: five rows, 25.4 cm, fill a page.
        for (int t = 1; t <= 3; ++t) {
            QString rows;
            for (int i = 1; i <= 4; ++i)
                rows += QStringLiteral("<table:table-row table:style-name=\"Tall\"><table:table-cell><text:p>T%1CELL%2</text:p>"
                                       "</table:table-cell></table:table-row>").arg(t).arg(i);
            rows += QStringLiteral("<table:table-row table:style-name=\"Tall\"><table:table-cell><text:p>T%1LAST</text:p>"
                                   "<table:table table:name=\"In%1\"><table:table-column/><table:table-row><table:table-cell>"
                                   "<text:p>T%1INNER</text:p></table:table-cell></table:table-row></table:table>"
                                   "</table:table-cell></table:table-row>").arg(t);
            // T2 and T3 take the NewPage style, which names master Other; T1 has no style. The
            // tables touch with no paragraph between them.
            body += QStringLiteral("<table:table table:name=\"T%1\"%2><table:table-column/>%3</table:table>")
                        .arg(t).arg(t > 1 ? QStringLiteral(" table:style-name=\"NewPage\"") : QString(), rows);
        }
        // AFTER is the body's only paragraph, after the last table.
        body += QStringLiteral("<text:p>AFTER</text:p>");
    } else if (name == QLatin1String("headingRows")) {
        // A table over several pages that repeats its heading row at the
        // top of each, so pages begin below a repeated heading.
        QString rows;
        // Two hundred two-cell rows, ROWi and CELLi.
        for (int i = 1; i <= 200; ++i)
            rows += QStringLiteral("<table:table-row><table:table-cell><text:p>ROW%1</text:p></table:table-cell>"
                                   "<table:table-cell><text:p>CELL%1</text:p></table:table-cell></table:table-row>")
                        .arg(i);
        // The header-rows element holds one row of HEADA and a long HEADB text that wraps over
        // several lines, so the repeated heading takes more than one line at the top of each page.
        body = QStringLiteral("<text:p>BEFORE</text:p><table:table table:name=\"T\"><table:table-column "
                              "table:number-columns-repeated=\"2\"/><table:table-header-rows><table:table-row>"
                              "<table:table-cell><text:p>HEADA</text:p></table:table-cell><table:table-cell><text:p>HEADB"
                              " runs over several lines of its cell, HEADB runs over several lines of its cell, HEADB ends"
                              "</text:p></table:table-cell></table:table-row></table:table-header-rows>%1</table:table>"
                              "<text:p>AFTER</text:p>")
                   .arg(rows);
    } else if (name == QLatin1String("touchingTables")) {
        // Tables that follow one another with no paragraph between, both
        // where a long table runs on to a short one and where a short one
        // runs on to a long one, so that pages begin and end inside them.
        const auto table = [](const QString &tableName, const QString &mark, int rows, int columns) {
            // The cell template fills in the mark and column now and leaves one placeholder
            // unfilled in each cell; every row then fills that placeholder with its number r, so
            // each row's cells differ.
            QString cells;
            for (int c = 0; c < columns; ++c)
                cells += QStringLiteral("<table:table-cell><text:p>%1%2C%3</text:p></table:table-cell>").arg(mark).arg(QStringLiteral("%1")).arg(c);
            QString all;
            for (int r = 1; r <= rows; ++r)
                all += QStringLiteral("<table:table-row>%1</table:table-row>").arg(cells.arg(r));
            // Each table gets the name tableName, one column element repeated for the column
            // count, and rows copies of the filled cells.
            return QStringLiteral("<table:table table:name=\"%1\"><table:table-column table:number-columns-repeated=\"%2\"/>%3"
                                  "</table:table>").arg(tableName).arg(columns).arg(all);
        };
        // BEFORE, then long table A (80 rows, one column) running straight into short table B (one
        // row, two columns).
        body = QStringLiteral("<text:p>BEFORE</text:p>") + table(QStringLiteral("A"), QStringLiteral("LONGA"), 80, 1)
               + table(QStringLiteral("B"), QStringLiteral("SHORTB"), 1, 2);
        for (int i = 1; i <= 9; ++i)
            body += QStringLiteral("<text:p>%1</text:p>").arg(filler(i));
        // After nine fillers, short table C (4 rows) runs into long table D (80 rows, three
        // columns), then AFTER.
        body += table(QStringLiteral("C"), QStringLiteral("SHORTC"), 4, 1) + table(QStringLiteral("D"), QStringLiteral("LONGD"), 80, 3)
                + QStringLiteral("<text:p>AFTER</text:p>");
    } else if (name == QLatin1String("captionedTables")) {
        // Pages that each open with a caption over tables that run to the
        // page's end, the second right after the first: a page's text runs
        // from the body into a table, and from one table into the next.
        for (int i = 1; i <= 5; ++i) {
            // Five groups; for group i and row r, table Ai's cells hold 120 characters of
            // filler(10i + r) and of filler(50 + 10i + r), and table Bi's cell holds 160
            // characters of filler(100 + 10i + r). For i = 2, r = 1 those are fillers 21, 71 and
            // 121.
            QString first, second;
            for (int r = 1; r <= 3; ++r) {
                first += QStringLiteral("<table:table-row><table:table-cell><text:p>A%1R%2 %3</text:p></table:table-cell>"
                                        "<table:table-cell><text:p>%4</text:p></table:table-cell></table:table-row>")
                             .arg(i)
                             .arg(r)
                             .arg(filler(10 * i + r).left(120), filler(50 + 10 * i + r).left(120));
                second += QStringLiteral("<table:table-row><table:table-cell><text:p>B%1R%2 %3</text:p></table:table-cell>"
                                         "</table:table-row>")
                              .arg(i)
                              .arg(r)
                              .arg(filler(100 + 10 * i + r).left(160));
            }
            // Every caption, the first included, has PB and so starts a page; tables Ai and Bi
            // follow it with nothing between them.
            body += QStringLiteral("<text:p text:style-name=\"PB\">CAPTION%1</text:p><table:table table:name=\"A%1\">"
                                   "<table:table-column table:number-columns-repeated=\"2\"/>%2</table:table>"
                                   "<table:table table:name=\"B%1\"><table:table-column/>%3</table:table>")
                        .arg(i)
                        .arg(first, second);
        }
    } else if (name == QLatin1String("letterPageNumbers")) {
        // Page numbers shown as letters in the body, among words that hold
        // those letters: a part's pages show other letters there.
        for (int i = 1; i <= 4; ++i)
            body += QStringLiteral("<text:p%1>PAGE%2 <text:page-number text:select-page=\"current\" style:num-format=\"a\">a"
                                   "</text:page-number> abc bad cab dab</text:p><text:p>%3</text:p>")
                        .arg(i == 1 ? QString() : QStringLiteral(" text:style-name=\"PB\""))
                        .arg(i)
                        .arg(filler(i));
    } else if (name == QLatin1String("crossReference")) {
        // A field on a later page that shows a bookmark's text on the first:
        // a part without the first page must show that text still.
        body = QStringLiteral("<text:p>PAGE1 <text:bookmark-start text:name=\"Target\"/>REFTARGET<text:bookmark-end "
                              "text:name=\"Target\"/></text:p><text:p>%1</text:p><text:p text:style-name=\"PB\">PAGE2 SEE "
                              "<text:bookmark-ref text:reference-format=\"text\" text:ref-name=\"Target\">REFTARGET"
                              "</text:bookmark-ref></text:p><text:p>%2</text:p><text:p text:style-name=\"PB\">PAGE3</text:p>"
                              "<text:p>%3</text:p>")
                   .arg(filler(1), filler(2), filler(3));
    } else if (name == QLatin1String("columns")) {
        // Two is a section style with two columns 0.5 cm apart.
        styles = QStringLiteral("<style:style style:name=\"Two\" style:family=\"section\"><style:section-properties>"
                                "<style:columns fo:column-count=\"2\" fo:column-gap=\"0.5cm\"/>"
                                "</style:section-properties></style:style>");
        // filler(0) stands before the section and filler(99) after it, with fillers 1 to 24
        // inside, so the text enters and leaves the columns.
        body = QStringLiteral("<text:p>%1</text:p><text:section text:style-name=\"Two\" text:name=\"S1\">").arg(filler(0));
        for (int i = 1; i <= 24; ++i)
            body += QStringLiteral("<text:p>%1</text:p>").arg(filler(i));
        body += QStringLiteral("</text:section><text:p>%1</text:p>").arg(filler(99));
    }
    // Every case ends here, an unknown name included, whose empty pieces still give the complete
    // skeleton.
    return flatText(styles, masters, body);
}

// Returns one list per path, in order, each holding that PDF's pages as text with all whitespace
// removed; a path whose PDF was not made gives an empty list. When images is non-null it gets, per
// path, a count of listed images on each page, soft masks left out. An empty path list or a
// temporary directory that could not be made returns an empty result and leaves images untouched.
QList<QStringList> pdfPageTexts(const QStringList &paths, QList<QList<int>> *images)
{
    QList<QStringList> result;
    QTemporaryDir dir;
    if (!dir.isValid() || paths.isEmpty())
        return result;
    QProcess office;
    // All paths go through one soffice run into dir/pdf, headless and with no restore prompt,
    // using a user profile inside the temporary directory rather than the user's own.
    office.start(QStringLiteral("/usr/lib/libreoffice/program/soffice"),
                 QStringList{QStringLiteral("--headless"), QStringLiteral("--norestore"),
                             QStringLiteral("-env:UserInstallation=file://") + dir.filePath(QStringLiteral("profile")),
                             QStringLiteral("--convert-to"), QStringLiteral("pdf"), QStringLiteral("--outdir"),
                             dir.filePath(QStringLiteral("pdf"))}
                     + paths);
    // Waits up to 300000 ms, five minutes, for the whole batch; a PDF that was not produced is
    // handled per path below.
    office.waitForFinished(300000);
    for (const QString &path : paths) {
        QStringList pages;
        // The output name keeps everything before the last dot of the file name: a.b.docx becomes
        // pdf/a.b.pdf.
        const QString pdf = dir.filePath(QStringLiteral("pdf/") + QFileInfo(path).completeBaseName() + QStringLiteral(".pdf"));
        QProcess text;
        // pdftotext writes UTF-8 text to standard output, requested by the last argument -.
        text.start(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
        text.waitForFinished(60000);
        if (QFile::exists(pdf)) {
            // The text is split on form feeds, the page separator in pdftotext output; a trailing
            // piece holding only whitespace is dropped, so three pages give three entries.
            pages = QString::fromUtf8(text.readAllStandardOutput()).split(QLatin1Char('\f'));
            if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
                pages.removeLast();
            // Removing every whitespace run makes comparisons ignore where the PDF wraps lines and
            // words: "P1 w1x0" followed by a newline and "w1x1" becomes "P1w1x0w1x1".
            for (QString &page : pages)
                page.remove(QRegularExpression(QStringLiteral("\\s+")));
        }
        result << pages;
        if (images) {
            // "page num type ..." after two lines of heading
            QList<int> perPage;
            // Counts start at zero for each text page, so a PDF without text pages gets an empty
            // count list.
            for (int p = 0; p < pages.size(); ++p)
                perPage << 0;
            QProcess list;
            // pdfimages -list prints two heading lines, then one line per image whose first column
            // is the page number.
            list.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf});
            list.waitForFinished(60000);
            const QStringList lines = QString::fromUtf8(list.readAllStandardOutput()).split(QLatin1Char('\n'));
            for (int i = 2; i < lines.size(); ++i) {
                // simplified() trims and collapses spaces so section 0 is the page column; a line
                // that does not start with a number gives 0 and fails the range check.
                const int page = lines.at(i).simplified().section(QLatin1Char(' '), 0, 0).toInt();
                // Rows outside the range of text pages and rows of soft masks, which pdfimages
                // lists as separate entries, are not counted.
                if (page >= 1 && page <= perPage.size() && !lines.at(i).contains(QLatin1String(" smask ")))
                    ++perPage[page - 1];
            }
            *images << perPage;
        }
    }
    return result;
}
