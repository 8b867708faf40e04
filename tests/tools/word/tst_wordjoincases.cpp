// The Word join on generated documents that hold what a join loses most
// easily: footnotes and endnotes, merged table cells, tables opening and
// closing a document, text boxes, shapes and pictures, restarted lists
// (with a list style of the same name as the first document's), several
// page styles with headers of their own (one for right pages only), a
// protected document, and headers on the first document. Each row joins
// them in one format (or mixed) and reads the office's PDF export of the
// sources and the joined file: every word a source shows must be shown in
// the joined file, and a source that fails leaves none of its words there.

#include "wordtestsupport.h"

#include "office/officetestsupport.h"
#include "support/jobdriver.h"
#include "support/testfiles.h"

#include "office/comapartmentguard.h"
#include "office/wordapplication.h"
#include "office/worddocument.h"
#include "office/worddocuments.h"
#include "task/taskmetatypes.h"
#include "tools/word/wordjointask.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

const QString kPassword = QStringLiteral("join pw");

QString picture()
{
    QImage image(40, 40, QImage::Format_RGB32);
    image.fill(Qt::darkMagenta);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return QString::fromLatin1(png.toBase64());
}

QString words(const QString &prefix, int n)
{
    QString text;
    for (int i = 1; i <= n; ++i)
        text += QStringLiteral(" %1w%2").arg(prefix).arg(QChar('a' + (i % 26)));
    return text;
}

// A numbered list style named "Num", labelled by format ("1", "A", "a").
QString listStyle(const QString &format)
{
    return QStringLiteral("<text:list-style style:name=\"Num\"><text:list-level-style-number text:level=\"1\" "
                          "style:num-suffix=\".\" style:num-format=\"%1\"/></text:list-style>"
                          "<style:style style:name=\"NumPara\" style:family=\"paragraph\" style:list-style-name=\"Num\"/>")
        .arg(format);
}

// The generated documents, by name, as flat ODT.
QString fixture(const QString &name)
{
    if (name == QLatin1String("head")) {
        // The first document: headers and footers (another on its first
        // page), and a numbered list of its own style "Num".
        const QString masters = QStringLiteral(
            "<style:master-page style:name=\"Run\" style:page-layout-name=\"PL1\">"
            "<style:header><text:p>HEADRUN</text:p></style:header>"
            "<style:header-first><text:p>HEADFIRST</text:p></style:header-first>"
            "<style:footer><text:p>FOOTRUN</text:p></style:footer></style:master-page>");
        QString body = QStringLiteral("<text:p text:style-name=\"ToRun\">HEADDOC%1</text:p>").arg(words(QStringLiteral("hd"), 300));
        body += QStringLiteral("<text:list text:style-name=\"Num\"><text:list-item><text:p text:style-name=\"NumPara\">HEADITEM</text:p>"
                               "</text:list-item><text:list-item><text:p text:style-name=\"NumPara\">HEADITEMTWO</text:p>"
                               "</text:list-item></text:list>");
        return flatOdt(listStyle(QStringLiteral("1")) + QStringLiteral("<style:style style:name=\"ToRun\" style:family=\"paragraph\" "
                                                                         "style:master-page-name=\"Run\"/>"),
                       masters, body);
    }
    if (name == QLatin1String("notes")) {
        QString body;
        for (int i = 1; i <= 4; ++i) {
            const bool end = i % 2 == 0;
            body += QStringLiteral("<text:p>NOTEPARA%1<text:note text:id=\"n%1\" text:note-class=\"%2\"><text:note-citation>%1"
                                   "</text:note-citation><text:note-body><text:p>%3</text:p></text:note-body></text:note>"
                                   " after</text:p>")
                        .arg(i)
                        .arg(end ? "endnote" : "footnote",
                             end ? QStringLiteral("ENDNOTETEXT%1").arg(QChar('A' + i)) : QStringLiteral("FOOTNOTETEXT%1").arg(QChar('A' + i)));
        }
        return flatOdt(QString(), QString(), body);
    }
    if (name == QLatin1String("merged")) {
        // Cells spanning rows and columns, after a paragraph and at the end.
        return flatOdt(QString(), QString(), QStringLiteral(
            "<text:p>TABLEINTRO</text:p><table:table table:name=\"M\"><table:table-column table:number-columns-repeated=\"3\"/>"
            "<table:table-row><table:table-cell table:number-columns-spanned=\"2\"><text:p>CELLWIDE</text:p></table:table-cell>"
            "<table:covered-table-cell/><table:table-cell table:number-rows-spanned=\"2\"><text:p>CELLTALL</text:p>"
            "</table:table-cell></table:table-row><table:table-row><table:table-cell><text:p>CELLLEFT</text:p>"
            "</table:table-cell><table:table-cell><text:p>CELLMID</text:p></table:table-cell><table:covered-table-cell/>"
            "</table:table-row><table:table-row><table:table-cell><text:p>CELLLOW</text:p></table:table-cell>"
            "<table:table-cell table:number-columns-spanned=\"2\"><text:p>CELLLOWWIDE</text:p></table:table-cell>"
            "<table:covered-table-cell/></table:table-row></table:table><text:p>TABLEOUTRO</text:p>"));
    }
    if (name == QLatin1String("tableends")) {
        // Tables open and close the document: the view of it starts in a
        // cell, and the next document follows right after a table.
        return flatOdt(QString(), QString(), QStringLiteral(
            "<table:table table:name=\"F\"><table:table-column table:number-columns-repeated=\"2\"/>"
            "<table:table-row><table:table-cell><text:p>FIRSTCELLONE</text:p></table:table-cell>"
            "<table:table-cell><text:p>FIRSTCELLTWO</text:p></table:table-cell></table:table-row></table:table>"
            "<text:p>LASTINTRO</text:p><table:table table:name=\"L\"><table:table-column table:number-columns-repeated=\"2\"/>"
            "<table:table-row><table:table-cell><text:p>LASTCELLONE</text:p></table:table-cell>"
            "<table:table-cell><text:p>LASTCELLTWO</text:p></table:table-cell></table:table-row></table:table>"));
    }
    if (name == QLatin1String("boxes")) {
        // And a field that shows the document's own file name.
        return flatOdt(QString(), QString(), QStringLiteral(
            "<text:p>BOXPARA<draw:frame draw:name=\"B1\" text:anchor-type=\"paragraph\" svg:width=\"6cm\" svg:height=\"2cm\">"
            "<draw:text-box><text:p>BOXTEXT</text:p></draw:text-box></draw:frame></text:p>"
            "<text:p>SHAPEPARA<draw:rect text:anchor-type=\"paragraph\" svg:x=\"1cm\" svg:y=\"1cm\" svg:width=\"5cm\" "
            "svg:height=\"2cm\"><text:p>SHAPETEXT</text:p></draw:rect></text:p>"
            "<text:p>PICTUREPARA<draw:frame draw:name=\"P1\" text:anchor-type=\"paragraph\" svg:width=\"3cm\" svg:height=\"3cm\">"
            "<draw:image><office:binary-data>%1</office:binary-data></draw:image></draw:frame></text:p>"
            "<text:p>BOXOUTRO <text:file-name text:display=\"name\">boxes</text:file-name></text:p>").arg(picture()));
    }
    if (name == QLatin1String("lists")) {
        // Letters, so the labels are words: a list, one that starts again
        // at A, and one that starts at E, all of a style named like the
        // first document's, which ends in a numbered item.
        QString body;
        for (const auto &[start, items] : {std::pair<int, int>{1, 3}, {1, 2}, {5, 2}}) {
            body += QStringLiteral("<text:list text:style-name=\"Num\"><text:list-item text:start-value=\"%1\">").arg(start);
            for (int i = 0; i < items; ++i)
                body += QStringLiteral("%1<text:p text:style-name=\"NumPara\">LISTITEM%2</text:p>")
                            .arg(i ? QStringLiteral("<text:list-item>") : QString())
                            .arg(QChar('a' + start + i))
                        + QStringLiteral("</text:list-item>");
            body += QStringLiteral("</text:list><text:p>BETWEENLISTS</text:p>");
        }
        return flatOdt(listStyle(QStringLiteral("A")), QString(), body);
    }
    if (name == QLatin1String("sections")) {
        // A landscape page style with a header of its own, and back.
        const QString styles = QStringLiteral(
            "<style:page-layout style:name=\"PL2\"><style:page-layout-properties fo:page-width=\"29.7cm\" "
            "fo:page-height=\"21cm\" style:print-orientation=\"landscape\" fo:margin-top=\"2cm\" fo:margin-bottom=\"2cm\" "
            "fo:margin-left=\"2cm\" fo:margin-right=\"2cm\"/></style:page-layout>"
            "<style:style style:name=\"ToWide\" style:family=\"paragraph\" style:master-page-name=\"Wide\"/>");
        const QString masters = QStringLiteral("<style:master-page style:name=\"Wide\" style:page-layout-name=\"PL2\">"
                                               "<style:header><text:p>WIDEHEAD</text:p></style:header></style:master-page>");
        return flatOdt(styles, masters, QStringLiteral("<text:p>SECTIONONE%1</text:p><text:p text:style-name=\"ToWide\">SECTIONWIDE%2</text:p>")
                                             .arg(words(QStringLiteral("s1"), 80), words(QStringLiteral("s2"), 80)));
    }
    if (name == QLatin1String("oddpage")) {
        // A page style for right pages only, with a header: a .docx has it
        // as an odd-page section break.
        const QString styles = QStringLiteral(
            "<style:page-layout style:name=\"PL3\" style:page-usage=\"right\"><style:page-layout-properties "
            "fo:page-width=\"21cm\" fo:page-height=\"29.7cm\" fo:margin-top=\"2cm\" fo:margin-bottom=\"2cm\" "
            "fo:margin-left=\"2cm\" fo:margin-right=\"2cm\"/></style:page-layout>"
            "<style:style style:name=\"ToOdd\" style:family=\"paragraph\" style:master-page-name=\"Odd\"/>");
        const QString masters = QStringLiteral("<style:master-page style:name=\"Odd\" style:page-layout-name=\"PL3\">"
                                               "<style:header><text:p>ODDHEAD</text:p></style:header></style:master-page>");
        return flatOdt(styles, masters, QStringLiteral("<text:p>ODDBEFORE%1</text:p><text:p text:style-name=\"ToOdd\">ODDAFTER%2</text:p>")
                                             .arg(words(QStringLiteral("ob"), 40), words(QStringLiteral("oa"), 40)));
    }
    return flatOdt(QString(), QString(), QStringLiteral("<text:p>LOCKEDTEXT%1</text:p>").arg(words(QStringLiteral("lk"), 40)));
}

// The words a PDF export shows, as the join corpus measure reads them:
// digits (page and note numbers count on) and small roman numerals at a
// word's end (endnote marks) aside.
QStringList pdfWords(const QString &pdf)
{
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
    text.waitForFinished(60000);
    QString all = QString::fromUtf8(text.readAllStandardOutput());
    all.remove(QRegularExpression(QStringLiteral("[-\\x{2010}\\x{2011}\\x{00ad}]\\s*")));
    QStringList result;
    const QRegularExpression word(QStringLiteral("\\w+"), QRegularExpression::UseUnicodePropertiesOption);
    for (auto it = word.globalMatch(all); it.hasNext();) {
        QString w = it.next().captured();
        w.remove(QRegularExpression(QStringLiteral("\\d")));
        w.remove(QRegularExpression(QStringLiteral("[ivx]+$")));
        if (!w.isEmpty())
            result << w;
    }
    return result;
}

// PDF exports of the documents, one office run for each format: the export
// is named after the document's base name alone, and the same document in
// three formats would share one PDF.
bool toPdf(const QStringList &paths, const QString &folder)
{
    QMap<QString, QStringList> byFormat;
    for (const QString &path : paths)
        byFormat[QFileInfo(path).suffix()] << path;
    for (auto it = byFormat.cbegin(); it != byFormat.cend(); ++it) {
        const QString out = folder + QLatin1Char('/') + it.key();
        QProcess office;
        office.start(QStringLiteral("/usr/lib/libreoffice/program/soffice"),
                     QStringList{QStringLiteral("--headless"), QStringLiteral("--norestore"),
                                 QStringLiteral("-env:UserInstallation=file://") + folder + QStringLiteral("/profile"),
                                 QStringLiteral("--convert-to"), QStringLiteral("pdf"), QStringLiteral("--outdir"), out}
                         + it.value());
        if (!office.waitForFinished(600000))
            return false;
    }
    return true;
}

QString pdfOf(const QString &path, const QString &folder)
{
    const QFileInfo info(path);
    return QStringLiteral("%1/%2/%3.pdf").arg(folder, info.suffix(), info.completeBaseName());
}

// An unencrypted copy of an encrypted document, for its PDF export.
bool decrypted(const QString &path, const QString &password, const QString &copy)
{
    ComApartmentGuard apartment;
    WordApplication app = WordApplication::create();
    if (app.isNull())
        return false;
    WordDocuments docs = app.documents();
    WordDocument doc = docs.open(path, password, true);
    const bool ok = !doc.isNull() && doc.saveAs(copy);
    if (!doc.isNull())
        doc.close();
    docs.clear();
    app.quit();
    return ok;
}

} // namespace

class TstWordJoinCases : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void everySourceWordIsShown_data();
    void everySourceWordIsShown();

private:
    QString src(const QString &name) const { return m_fixtures.filePath(name); }

    QTemporaryDir m_fixtures;
    QTemporaryDir m_pdf;
    JobDriver m_jobs;
};

void TstWordJoinCases::initTestCase()
{
    registerTaskMetaTypes();
    QVERIFY(m_fixtures.isValid() && m_pdf.isValid());
    QList<WordFixture> fixtures;
    QStringList plain;
    for (const char *name : {"head", "notes", "merged", "tableends", "boxes", "lists", "sections", "oddpage"}) {
        for (const char *suffix : {"docx", "doc", "odt"}) {
            const QString path = src(QStringLiteral("%1.%2").arg(QLatin1String(name), QLatin1String(suffix)));
            fixtures << WordFixture{path, {}, {}, fixture(QLatin1String(name))};
            plain << path;
        }
    }
    // A protected document in each format that keeps a password, and its
    // twin in the clear for the words it shows.
    for (const char *suffix : {"doc", "odt"})
        fixtures << WordFixture{src(QStringLiteral("locked.%1").arg(QLatin1String(suffix))), {}, kPassword, fixture(QStringLiteral("locked"))};
    fixtures << WordFixture{src(QStringLiteral("lockedplain.odt")), {}, {}, fixture(QStringLiteral("locked"))};
    plain << src(QStringLiteral("lockedplain.odt"));
    QString error;
    QVERIFY2(makeWordDocuments(fixtures, &error), qPrintable(error));
    QVERIFY(toPdf(plain, m_pdf.path()));
    // A source the office cannot read: half of a document.
    const QByteArray whole = fileBytes(src(QStringLiteral("notes.docx")));
    QVERIFY(writeBytes(src(QStringLiteral("broken.docx")), whole.left(whole.size() / 2)));
}

void TstWordJoinCases::cleanupTestCase()
{
    QCOMPARE(officeChildren(), QList<qint64>());
}

void TstWordJoinCases::everySourceWordIsShown_data()
{
    QTest::addColumn<QStringList>("sources");
    QTest::addColumn<QString>("output");
    const QStringList kinds = {"head", "notes", "merged", "tableends", "boxes", "lists", "sections", "oddpage"};
    const auto all = [&](const QString &suffix) {
        QStringList names;
        for (const QString &kind : kinds)
            names << kind + QLatin1Char('.') + suffix;
        return names;
    };
    QTest::newRow(".docx") << all(QStringLiteral("docx")) << "joined.docx";
    // The formats that keep a password hold a protected document too.
    QTest::newRow(".doc, protected") << all(QStringLiteral("doc")) + QStringList{"locked.doc"} << "joined.doc";
    QTest::newRow(".odt, protected") << all(QStringLiteral("odt")) + QStringList{"locked.odt"} << "joined.odt";
    QTest::newRow("mixed, a broken one") << QStringList{"head.odt", "notes.doc", "broken.docx", "merged.docx", "tableends.odt", "boxes.doc",
                                                        "lists.odt", "sections.docx"}
                                         << "joined-mixed.docx";
    QTest::newRow("a table first") << QStringList{"tableends.doc", "merged.docx", "notes.odt"} << "joined-table.odt";
}

void TstWordJoinCases::everySourceWordIsShown()
{
    QFETCH(QStringList, sources);
    QFETCH(QString, output);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QStringList paths;
    for (const QString &name : sources)
        paths << src(name);
    const QString saved = dir.filePath(output);
    auto *task = new WordJoinTask; // the pool deletes it after its run
    task->cfg.SaveFilePath = saved;
    task->cfg.WholePage = true;
    task->cfg.FileHasPassword = true;
    task->cfg.FilePassword = kPassword;
    task->cfg.joinFiles = paths;
    const StepRecorder *rec = m_jobs.run(task, paths, 600000);
    // A failed row ends at once, the joined ones once the saved file is checked.
    QList<int> expected;
    for (const QString &name : sources) {
        if (name.startsWith(QLatin1String("broken")))
            expected.prepend(-1);
        else
            expected << 0;
    }
    QStringList outcomes;
    for (const RecordedStep &end : rec->rowEnds())
        outcomes << end.message;
    QVERIFY2(rowResults(rec) == expected, qPrintable(outcomes.join(QLatin1Char('\n'))));

    const bool locked = sources.last().startsWith(QLatin1String("locked"));
    QString joined = saved;
    if (locked) {
        // The protected document's content keeps its password.
        QCOMPARE(readWordDocuments({joined}, {}).at(0).pages, -1);
        const QString plain = dir.filePath(QStringLiteral("plain.odt"));
        QVERIFY(decrypted(joined, kPassword, plain));
        joined = plain;
    }
    QVERIFY(toPdf({joined}, dir.path()));
    QStringList shown = pdfWords(pdfOf(joined, dir.path()));
    QVERIFY(!shown.isEmpty());
    for (const QString &name : sources) {
        if (name.startsWith(QLatin1String("broken"))) {
            // Nothing of a failed source: its words would be extra ones.
            continue;
        }
        const QString reference = name.startsWith(QLatin1String("locked")) ? src(QStringLiteral("lockedplain.odt")) : src(name);
        const QStringList wanted = pdfWords(pdfOf(reference, m_pdf.path()));
        QVERIFY2(!wanted.isEmpty(), qPrintable(name));
        QStringList lost;
        for (const QString &w : wanted) {
            if (!shown.removeOne(w))
                lost << w;
        }
        QVERIFY2(lost.isEmpty(), qPrintable(name + QStringLiteral(": ") + lost.join(QLatin1Char(' '))));
    }
    // The first document's headers and footers show on the pages after its
    // own, and nothing is left over but more of them: no word of a failed
    // source.
    for (const QString &w : shown)
        QVERIFY2(w.size() == 1 || w.startsWith(QLatin1String("HEAD")) || w.startsWith(QLatin1String("FOOT")) || w == QLatin1String("WIDEHEAD")
                     || w == QLatin1String("ODDHEAD"),
                 qPrintable(w));
    if (sources.first().startsWith(QLatin1String("head")))
        QVERIFY(shown.contains(QStringLiteral("HEADRUN")));
}

QTEST_GUILESS_MAIN(TstWordJoinCases)
#include "tst_wordjoincases.moc"
