/*
 * Test helpers for the office tests: they write flat ODF spreadsheets and text documents as XML
 * strings, read single entries out of zip packages with zlib, list the marker paragraphs of a
 * converted document in order, find soffice processes that are children of the test through /proc,
 * and capture Qt log messages. LogCapture works through a message handler and a list shared at
 * file scope under one mutex, so its lines are only those logged between its construction and
 * destruction.
 */
#include "officetestsupport.h"

#include <QDir>
#include <QFile>
#include <QMutex>
#include <QMutexLocker>
#include <QtEndian>

#include <unistd.h>
#include <zlib.h>

namespace {

QString escaped(const QString &text)
{
    return text.toHtmlEscaped();
}

QString cellXml(const QString &value)
{
    if (value.isEmpty())
        return QStringLiteral("<table:table-cell/>");
    if (value.startsWith(QLatin1Char('=')))
        return QStringLiteral("<table:table-cell table:formula=\"of:%1\"/>").arg(escaped(value));
    bool number = false;
    value.toDouble(&number);
    if (number)
        return QStringLiteral("<table:table-cell office:value-type=\"float\" office:value=\"%1\"><text:p>%1</text:p></table:table-cell>").arg(value);
    return QStringLiteral("<table:table-cell office:value-type=\"string\"><text:p>%1</text:p></table:table-cell>").arg(escaped(value));
}

bool writeText(const QString &path, const QString &text)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // The file is truncated first, so an existing fixture is replaced; any write count that is not
    // negative counts as success.
    return f.write(text.toUtf8()) >= 0;
}

QMutex captureMutex;
QStringList captured;
// The handler installed before LogCapture; captured messages are still passed on to it.
QtMessageHandler previous = nullptr;

void captureHandler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    {
        QMutexLocker lock(&captureMutex);
        captured.append(message);
    }
    // The lock is released before forwarding, so the earlier handler runs without the mutex held.
    if (previous)
        previous(type, context, message);
}

} // namespace

QString sheetRowsXml(const SheetFixture &sheet, const std::function<QString(const QString &)> &cellXml)
{
    QString xml;
    // Rows before firstRow become one empty row repeated; firstRow 3 gives one row with
    // number-rows-repeated="2".
    if (sheet.firstRow > 1)
        xml += QStringLiteral("<table:table-row table:number-rows-repeated=\"%1\"><table:table-cell/></table:table-row>").arg(sheet.firstRow - 1);
    for (const QStringList &row : sheet.rows) {
        xml += QStringLiteral("<table:table-row>");
        // In the same way, each row is shifted right by one empty cell repeated firstColumn - 1
        // times.
        if (sheet.firstColumn > 1)
            xml += QStringLiteral("<table:table-cell table:number-columns-repeated=\"%1\"/>").arg(sheet.firstColumn - 1);
        for (const QString &cell : row)
            xml += cellXml(cell);
        // A row with no cells still gets one empty cell, so no row element is left without a cell;
        // an empty sheet likewise gets one empty row.
        if (row.isEmpty())
            xml += QStringLiteral("<table:table-cell/>");
        xml += QStringLiteral("</table:table-row>");
    }
    if (sheet.rows.isEmpty())
        xml += QStringLiteral("<table:table-row><table:table-cell/></table:table-row>");
    return xml;
}

bool writeFlatWorkbook(const QString &path, const QList<SheetFixture> &sheets)
{
    QString xml = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<office:document xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
        "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
        "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
        "xmlns:of=\"urn:oasis:names:tc:opendocument:xmlns:of:1.2\" "
        "office:version=\"1.2\" office:mimetype=\"application/vnd.oasis.opendocument.spreadsheet\">"
        "<office:body><office:spreadsheet>");
    for (const SheetFixture &sheet : sheets) {
        xml += QStringLiteral("<table:table table:name=\"%1\">").arg(escaped(sheet.name));
        // Passes this file's own cellXml, which is what sheetRowsXml's parameter of that name
        // receives here; other callers can pass their own.
        xml += sheetRowsXml(sheet, cellXml);
        xml += QStringLiteral("</table:table>");
    }
    xml += QStringLiteral("</office:spreadsheet></office:body></office:document>\n");
    return writeText(path, xml);
}

bool writeFlatText(const QString &path, const QString &styles, const QString &text)
{
    // The two-argument arg fills %1 and %2 in one pass, so a "%2" inside the styles is not
    // replaced by the text.
    return writeText(path, QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<office:document xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
        "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" "
        "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
        "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
        "xmlns:draw=\"urn:oasis:names:tc:opendocument:xmlns:drawing:1.0\" "
        "xmlns:svg=\"urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0\" "
        "xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\" "
        "office:version=\"1.2\" office:mimetype=\"application/vnd.oasis.opendocument.text\">"
        "%1<office:body><office:text>%2</office:text></office:body></office:document>\n").arg(styles, text));
}

bool writeFlatDocument(const QString &path, const QStringList &pageMarkers)
{
    QString text;
    for (int i = 0; i < pageMarkers.size(); ++i) {
        // Only the first marker has no style; each later paragraph uses PB, which breaks the page
        // before it, so {"A", "B", "C"} puts A, B and C on pages one, two and three.
        if (i == 0)
            text += QStringLiteral("<text:p>%1</text:p>").arg(escaped(pageMarkers.at(i)));
        else
            text += QStringLiteral("<text:p text:style-name=\"PB\">%1</text:p>").arg(escaped(pageMarkers.at(i)));
    }
    return writeFlatText(path,
                         QStringLiteral("<office:automatic-styles><style:style style:name=\"PB\" style:family=\"paragraph\">"
                                        "<style:paragraph-properties fo:break-before=\"page\"/></style:style></office:automatic-styles>"),
                         text);
}

QByteArray zipEntry(const QString &zipPath, const QString &entry)
{
    QFile f(zipPath);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray zip = f.readAll();
    const QByteArray wanted = entry.toUtf8();
    // The central directory has the sizes; local headers may not.
    const int eocd = zip.lastIndexOf(QByteArray::fromHex("504b0506"));
    if (eocd < 0 || eocd + 22 > zip.size())
        return {};
    const auto *end = reinterpret_cast<const uchar *>(zip.constData() + eocd);
    // Offset 10 of the record holds the total entry count and offset 16 the start of the central
    // directory.
    const quint16 entries = qFromLittleEndian<quint16>(end + 10);
    int pos = static_cast<int>(qFromLittleEndian<quint32>(end + 16));
    // Each central header is 46 fixed bytes followed by the name, extra field and comment; the
    // loop also stops when a header would run past the data.
    for (int i = 0; i < entries && pos + 46 <= zip.size(); ++i) {
        const auto *c = reinterpret_cast<const uchar *>(zip.constData() + pos);
        // 0x02014b50 is the central directory header signature; anything else there means the
        // directory cannot be walked.
        if (qFromLittleEndian<quint32>(c) != 0x02014b50)
            return {};
        const quint16 method = qFromLittleEndian<quint16>(c + 10);
        const quint32 packed = qFromLittleEndian<quint32>(c + 20);
        const quint32 size = qFromLittleEndian<quint32>(c + 24);
        const quint16 nameLength = qFromLittleEndian<quint16>(c + 28);
        const quint16 extraLength = qFromLittleEndian<quint16>(c + 30);
        const quint16 commentLength = qFromLittleEndian<quint16>(c + 32);
        const quint32 local = qFromLittleEndian<quint32>(c + 42);
        const QByteArray name = zip.mid(pos + 46, nameLength);
        pos += 46 + nameLength + extraLength + commentLength;
        // A name that does not match, or a local header that would end past the data, moves on to
        // the next entry.
        if (name != wanted || static_cast<int>(local) + 30 > zip.size())
            continue;
        const auto *h = reinterpret_cast<const uchar *>(zip.constData() + local);
        // The data starts after the 30-byte local header plus that header's own name and extra
        // lengths, which may differ from the central copy.
        const int data = static_cast<int>(local) + 30 + qFromLittleEndian<quint16>(h + 26) + qFromLittleEndian<quint16>(h + 28);
        const QByteArray raw = zip.mid(data, static_cast<int>(packed));
        if (method == 0)
            return raw;
        // The output buffer is sized from the central directory's uncompressed size and filled by
        // one inflate call with Z_FINISH; any result but Z_STREAM_END gives an empty array.
        QByteArray out(static_cast<int>(size), '\0');
        z_stream s{};
        // -MAX_WBITS selects raw deflate data with no zlib header, which is how zip entries store
        // it.
        if (inflateInit2(&s, -MAX_WBITS) != Z_OK)
            return {};
        s.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(raw.constData()));
        s.avail_in = static_cast<uInt>(raw.size());
        s.next_out = reinterpret_cast<Bytef *>(out.data());
        s.avail_out = static_cast<uInt>(out.size());
        const int r = inflate(&s, Z_FINISH);
        inflateEnd(&s);
        return r == Z_STREAM_END ? out : QByteArray();
    }
    return {};
}

QStringList markersInDocument(const QString &path, const QStringList &markers)
{
    // The ODF body is tried first; when it is missing or unreadable, the OOXML body is used.
    QByteArray body = zipEntry(path, QStringLiteral("content.xml"));
    if (body.isEmpty())
        body = zipEntry(path, QStringLiteral("word/document.xml"));
    const QString text = QString::fromUtf8(body);
    QList<QPair<int, QString>> found;
    for (const QString &m : markers) {
        int at = 0;
        // Wrapping the marker in '>' and '<' matches it only as the whole text between tags, so
        // "P1" does not match inside "P10".
        const QString tagged = QLatin1Char('>') + m + QLatin1Char('<');
        while ((at = text.indexOf(tagged, at)) >= 0) {
            found.append({at, m});
            at += tagged.size();
        }
    }
    // Sorting the pairs orders the hits by position, and a marker found twice appears twice.
    std::sort(found.begin(), found.end());
    QStringList order;
    for (const auto &f : found)
        order.append(f.second);
    return order;
}

QList<qint64> officeChildren()
{
    QList<qint64> pids;
    const QString self = QString::number(getpid());
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        bool numeric = false;
        const qint64 pid = entry.toLongLong(&numeric);
        if (!numeric)
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QString line = QString::fromLatin1(stat.readAll());
        // The command name sits in parentheses and may itself contain spaces or ')', so the fields
        // are taken after the last ')': field 0 is the state and field 1 the parent pid.
        const int close = line.lastIndexOf(QLatin1Char(')'));
        const QStringList fields = line.mid(close + 2).split(QLatin1Char(' '));
        const QString command = line.mid(line.indexOf(QLatin1Char('(')) + 1, close - line.indexOf(QLatin1Char('(')) - 1);
        // Zombies count too: an unreaped child is a leak of its own.
        if (fields.size() > 1 && fields.at(1) == self && command.startsWith(QLatin1String("soffice")))
            pids.append(pid);
    }
    return pids;
}

LogCapture::LogCapture()
{
    QMutexLocker lock(&captureMutex);
    captured.clear();
    // Clearing and installing happen under the lock, so the handler cannot append while the list
    // is being reset.
    previous = qInstallMessageHandler(captureHandler);
}

LogCapture::~LogCapture()
{
    // The previous handler is put back before the shared pointer to it is cleared.
    qInstallMessageHandler(previous);
    QMutexLocker lock(&captureMutex);
    previous = nullptr;
}

QStringList LogCapture::lines() const
{
    QMutexLocker lock(&captureMutex);
    // Returns a copy taken under the lock.
    return captured;
}

int LogCapture::indexOf(const QString &start) const
{
    // Returns the index of the first captured line that starts with start, or -1 when none does.
    const QStringList all = lines();
    for (int i = 0; i < all.size(); ++i) {
        if (all.at(i).startsWith(start))
            return i;
    }
    return -1;
}
