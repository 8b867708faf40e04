#include "wordtestsupport.h"

#include "office/officetestsupport.h"

#include "office/comapartmentguard.h"
#include "office/wordapplication.h"
#include "office/worddocument.h"
#include "office/worddocuments.h"
#include "office/wordselection.h"

#include <QFile>
#include <QFileInfo>

bool makeWordDocuments(const QList<WordFixture> &fixtures, QString *error)
{
    ComApartmentGuard guard;
    QString reason;
    WordApplication app = WordApplication::create(&reason);
    if (app.isNull()) {
        if (error)
            *error = reason;
        return false;
    }
    WordDocuments docs = app.documents();
    bool ok = true;
    for (const WordFixture &f : fixtures) {
        const QString flat = f.path + QStringLiteral(".fodt");
        bool written = false;
        if (f.flatXml.isEmpty()) {
            written = writeFlatDocument(flat, f.markers);
        } else {
            QFile out(flat);
            written = out.open(QIODevice::WriteOnly) && out.write(f.flatXml.toUtf8()) >= 0;
        }
        WordDocument doc = written ? docs.open(flat) : WordDocument();
        if (doc.isNull() || !doc.saveAs(f.path, f.password)) {
            if (error)
                *error = QStringLiteral("cannot make %1: %2").arg(f.path, app.lastError());
            ok = false;
        }
        if (!doc.isNull())
            doc.close();
        QFile::remove(flat);
        if (!ok)
            break;
    }
    docs.clear();
    app.quit();
    return ok;
}

QStringList pageMarkers(int n, const QString &prefix)
{
    QStringList list;
    for (int i = 1; i <= n; ++i)
        list << prefix + QString::number(i);
    return list;
}

QList<WordReadBack> readWordDocuments(const QStringList &paths, const QStringList &markers, const QString &password)
{
    QList<WordReadBack> result;
    ComApartmentGuard guard;
    WordApplication app = WordApplication::create();
    WordDocuments docs = app.isNull() ? WordDocuments() : app.documents();
    for (const QString &path : paths) {
        WordReadBack back;
        WordDocument doc = docs.isNull() ? WordDocument() : docs.open(path, password, true);
        if (!doc.isNull()) {
            back.pages = app.selection().information(WordSelection::wdNumberOfPagesInDocument);
            doc.close();
        }
        if (password.isEmpty())
            back.markers = markersInDocument(path, markers);
        result << back;
    }
    docs.clear();
    if (!app.isNull())
        app.quit();
    return result;
}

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
