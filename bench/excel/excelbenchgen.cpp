// Makes the Excel benchmark's inputs through the office layer:
//   tess-excel-benchgen OUT_DIR
// join01.xlsx … join20.xlsx (1,000 rows x 10 columns each) and
// big.xlsx (20,000 rows x 10 columns), numbers and texts mixed.

#include "office/comapartmentguard.h"
#include "office/excelapplication.h"
#include "office/excelworkbook.h"
#include "office/excelworkbooks.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTextStream>

namespace {

// A flat ODF spreadsheet of one sheet, which the office reads directly.
bool writeFlat(const QString &path, const QString &tag, int rows, int columns)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QTextStream out(&f);
    // The XML header declares UTF-8, so the stream has to write it.
    out.setCodec("UTF-8");
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<office:document xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
           "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
           "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" office:version=\"1.2\" "
           "office:mimetype=\"application/vnd.oasis.opendocument.spreadsheet\"><office:body><office:spreadsheet>"
           "<table:table table:name=\"Data\">";
    for (int r = 1; r <= rows; ++r) {
        out << "<table:table-row>";
        for (int c = 1; c <= columns; ++c) {
            // Column 2 is the only text column, "tag-row": row 17 of join03 reads "join03-17".
            if (c == 2) {
                out << "<table:table-cell office:value-type=\"string\"><text:p>" << tag << '-' << r
                    << "</text:p></table:table-cell>";
            } else {
                // Every other cell holds row times column: row 1000, column 10 gives 10000.
                const qint64 v = qint64(r) * c;
                out << "<table:table-cell office:value-type=\"float\" office:value=\"" << v << "\"><text:p>" << v
                    << "</text:p></table:table-cell>";
            }
        }
        out << "</table:table-row>";
    }
    out << "</table:table></office:spreadsheet></office:body></office:document>\n";
    return out.status() == QTextStream::Ok && f.flush();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    // Exit code 2 means wrong usage; 1 means any failure while working.
    if (argc != 2) {
        err << "usage: tess-excel-benchgen OUT_DIR\n";
        return 2;
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    // An existing folder is used as it stands; mkpath also makes missing parent folders.
    if (!dir.exists() && !QDir().mkpath(dir.path())) {
        err << "cannot make " << dir.path() << '\n';
        return 1;
    }
    // Declared before every office object, so it is destroyed after all of them.
    ComApartmentGuard guard;
    QString error;
    ExcelApplication excel = ExcelApplication::create(&error);
    if (excel.isNull()) {
        err << "the office cannot be started: " << error << '\n';
        return 1;
    }
    ExcelWorkbooks books = excel.workbooks();
    // Each input passes through a flat file that the office opens and saves as .xlsx beside it;
    // the flat file is removed whatever happens, and false comes back if writing, opening or
    // saving failed.
    const auto make = [&](const QString &name, int rows) {
        const QString flat = dir.filePath(name + QStringLiteral(".fods"));
        if (!writeFlat(flat, name, rows, 10))
            return false;
        ExcelWorkbook book = books.open(flat);
        const bool saved = !book.isNull() && book.saveAs(dir.filePath(name + QStringLiteral(".xlsx")));
        book.close();
        QFile::remove(flat);
        return saved;
    };
    bool ok = true;
    // Stops at the first failure; names are padded to two digits, join01 to join20.
    for (int i = 1; i <= 20 && ok; ++i)
        ok = make(QStringLiteral("join%1").arg(i, 2, 10, QLatin1Char('0')), 1000);
    // The big workbook is made only when every join input succeeded.
    ok = ok && make(QStringLiteral("big"), 20000);
    // The workbooks are closed and the office quit on failure too, before the message is written.
    books.clear();
    excel.quit();
    if (!ok) {
        err << "writing the inputs failed: " << excel.lastError() << '\n';
        return 1;
    }
    return 0;
}
