// Makes the Word benchmark's inputs through the office layer:
//   tess-word-benchgen OUT_DIR
// report.docx (120 pages) and join01.docx … join10.docx (12 pages each). Every
// page starts with a page break and holds a heading with its marker and a
// page's worth of text paragraphs, as a real report would.

#include "office/comapartmentguard.h"
#include "office/wordapplication.h"
#include "office/worddocument.h"
#include "office/worddocuments.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTextStream>

namespace {

// Sixteen words, so (seed >> 16) % 16 always picks one of them.
const char *const kWords[] = {"split", "join", "report", "quarter", "revenue", "page", "figure", "table",
                              "summary", "growth", "market", "region", "total", "annual", "forecast", "note"};

// A flat ODF text document, which the office reads directly.
bool writeFlat(const QString &path, const QString &tag, int pages)
{
    // Returns false when the file cannot be opened or the stream reports an error; main then opens
    // nothing for that input.
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QTextStream out(&f);
    out.setCodec("UTF-8");
    // Declares one paragraph style, PB, with a page break before it; each heading after the first
    // uses it, so every page after the first begins with its heading.
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<office:document xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
           "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" "
           "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
           "xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\" office:version=\"1.2\" "
           "office:mimetype=\"application/vnd.oasis.opendocument.text\">"
           "<office:automatic-styles><style:style style:name=\"PB\" style:family=\"paragraph\">"
           "<style:paragraph-properties fo:break-before=\"page\"/></style:style></office:automatic-styles>"
           "<office:body><office:text>";
    // A fixed seed, carried across pages, makes the same text on every run.
    unsigned seed = 7;
    for (int page = 1; page <= pages; ++page) {
        // For example, report page 3 gets the heading PAGE3 and join02 page 5 gets J2P5.
        out << "<text:h text:outline-level=\"1\"" << (page > 1 ? " text:style-name=\"PB\"" : "") << ">" << tag
            << page << "</text:h>";
        // About two thirds of a page, so no page runs over into the next.
        for (int para = 0; para < 8; ++para) {
            out << "<text:p>";
            for (int w = 0; w < 40; ++w) {
                seed = seed * 1103515245u + 12345u;
                out << kWords[(seed >> 16) % 16] << ' ';
            }
            out << "</text:p>";
        }
    }
    out << "</office:text></office:body></office:document>\n";
    return out.status() == QTextStream::Ok;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        QTextStream(stderr) << "usage: tess-word-benchgen OUT_DIR\n";
        return 2;
    }
    const QString dir = QString::fromLocal8Bit(argv[1]);
    // mkpath also returns true when the folder already exists.
    if (!QDir().mkpath(dir))
        return 1;
    struct Input
    {
        QString name;
        QString tag;
        int pages;
    };
    // Names are padded to two digits with '0', giving join01 to join10, while tags stay unpadded,
    // J1P to J10P.
    QList<Input> inputs{{QStringLiteral("report"), QStringLiteral("PAGE"), 120}};
    for (int i = 1; i <= 10; ++i)
        inputs.append({QStringLiteral("join%1").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("J%1P").arg(i), 12});

    // Kept for all of main, so every office object below is made and released within it.
    ComApartmentGuard guard;
    QString error;
    WordApplication word = WordApplication::create(&error);
    if (word.isNull()) {
        QTextStream(stderr) << "the office cannot be started: " << error << '\n';
        return 1;
    }
    WordDocuments docs = word.documents();
    int result = 0;
    for (const Input &in : inputs) {
        const QString flat = dir + QLatin1Char('/') + in.name + QStringLiteral(".fodt");
        const QString target = dir + QLatin1Char('/') + in.name + QStringLiteral(".docx");
        // A failed flat write yields a null document, so the same error branch reports it.
        WordDocument doc = writeFlat(flat, in.tag, in.pages) ? docs.open(flat) : WordDocument();
        if (doc.isNull() || !doc.saveAs(target)) {
            QTextStream(stderr) << "cannot write " << target << ": " << word.lastError() << '\n';
            result = 1;
        }
        if (!doc.isNull())
            doc.close();
        // The flat file is removed whether or not the save worked.
        QFile::remove(flat);
        // The first failure stops the loop, so later inputs are not made.
        if (result)
            break;
    }
    // Documents are cleared before the office is told to quit.
    docs.clear();
    word.quit();
    return result;
}
