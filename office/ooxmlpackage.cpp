/*
 * Edits a ZIP package without unpacking it. read() parses the end record and central directory
 * into entries that point into the original bytes; part() inflates a part or returns its staged
 * replacement; replace() stages new content. write() rebuilds the archive, copying untouched local
 * records byte for byte, writing freshly deflated records only for replaced parts, then a central
 * directory with updated offsets. ZIP64 archives are refused, so every size and offset fits in 32
 * bits.
 */
#include "office/ooxmlpackage.h"

#include <QFile>
#include <QRegularExpression>
#include <QtEndian>

#include <zlib.h>

namespace {

// Reads out of range give 0, so a truncated file shows up as a wrong signature or size in the
// checks that follow.
quint16 u16(const QByteArray &b, qint64 at)
{
    return at >= 0 && at + 2 <= b.size() ? qFromLittleEndian<quint16>(b.constData() + at) : 0;
}

quint32 u32(const QByteArray &b, qint64 at)
{
    return at >= 0 && at + 4 <= b.size() ? qFromLittleEndian<quint32>(b.constData() + at) : 0;
}

void put16(QByteArray &b, int at, quint16 v)
{
    qToLittleEndian(v, b.data() + at);
}

void put32(QByteArray &b, int at, quint32 v)
{
    qToLittleEndian(v, b.data() + at);
}

QByteArray deflated(const QByteArray &content)
{
    // Sized past compressBound's worst case so one deflate call with Z_FINISH always ends the
    // stream; negative window bits give raw deflate, as ZIP stores it.
    QByteArray packed(static_cast<int>(compressBound(static_cast<uLong>(content.size()))) + 64, '\0');
    z_stream s{};
    if (deflateInit2(&s, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return {};
    s.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(content.constData()));
    s.avail_in = static_cast<uInt>(content.size());
    s.next_out = reinterpret_cast<Bytef *>(packed.data());
    s.avail_out = static_cast<uInt>(packed.size());
    const int r = deflate(&s, Z_FINISH);
    deflateEnd(&s);
    if (r != Z_STREAM_END)
        return {};
    packed.truncate(static_cast<int>(s.total_out));
    return packed;
}

} // namespace

bool OoxmlPackage::read(const QString &path, QString *error)
{
    m_entries.clear();
    m_replaced.clear();
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = f.errorString();
        return false;
    }
    m_bytes = f.readAll();
    const auto fail = [&] {
        if (error)
            *error = QStringLiteral("not a package of the .xlsx family");
        m_entries.clear();
        return false;
    };
    if (!m_bytes.startsWith("PK\x03\x04"))
        return fail();
    // The end record is searched from the back; it is at least 22 bytes long.
    m_end = m_bytes.lastIndexOf(QByteArray::fromHex("504b0506"));
    if (m_end < 0 || m_end + 22 > m_bytes.size())
        return fail();
    // Offset 10 holds the entry count and 16 where the central directory starts; all-ones values
    // point to ZIP64 records, which are not read.
    const quint16 count = u16(m_bytes, m_end + 10);
    const quint32 start = u32(m_bytes, m_end + 16);
    if (count == 0xFFFF || start == 0xFFFFFFFF)
        return fail();
    int pos = static_cast<int>(start);
    for (int i = 0; i < count; ++i) {
        // Each central record is 46 fixed bytes, then name, extra field and comment, whose lengths
        // sit at 28, 30 and 32.
        if (pos + 46 > m_bytes.size() || u32(m_bytes, pos) != 0x02014b50)
            return fail();
        Entry e;
        e.flags = u16(m_bytes, pos + 8);
        e.method = u16(m_bytes, pos + 10);
        e.crc = u32(m_bytes, pos + 16);
        e.packed = u32(m_bytes, pos + 20);
        e.size = u32(m_bytes, pos + 24);
        const int nameLength = u16(m_bytes, pos + 28);
        e.local = u32(m_bytes, pos + 42);
        e.name = m_bytes.mid(pos + 46, nameLength);
        e.central = pos;
        e.centralSize = 46 + nameLength + u16(m_bytes, pos + 30) + u16(m_bytes, pos + 32);
        // Every local record must end within the file, checked once here for all entries.
        if (e.packed == 0xFFFFFFFF || e.size == 0xFFFFFFFF || e.local == 0xFFFFFFFF
            || qint64(e.local) + 30 > m_bytes.size() || localEnd(e) > m_bytes.size())
            return fail();
        m_entries.append(e);
        pos += e.centralSize;
    }
    return true;
}

QList<QByteArray> OoxmlPackage::partNames() const
{
    QList<QByteArray> names;
    for (const Entry &e : m_entries)
        names << e.name;
    return names;
}

const OoxmlPackage::Entry *OoxmlPackage::find(const QByteArray &name) const
{
    for (const Entry &e : m_entries) {
        if (e.name == name)
            return &e;
    }
    return nullptr;
}

qint64 OoxmlPackage::dataStart(const Entry &e) const
{
    // A local header is 30 fixed bytes, then its own name and extra field, whose lengths at 26 and
    // 28 can differ from the central record's.
    return qint64(e.local) + 30 + u16(m_bytes, e.local + 26) + u16(m_bytes, e.local + 28);
}

qint64 OoxmlPackage::localEnd(const Entry &e) const
{
    // With flag bit 3 the descriptor after the data is 12 bytes, or 16 when it starts with its
    // signature.
    qint64 end = dataStart(e) + e.packed;
    // The sizes may follow the data, with or without their signature.
    if (e.flags & 0x08)
        end += u32(m_bytes, end) == 0x08074b50 ? 16 : 12;
    return end;
}

QByteArray OoxmlPackage::part(const QByteArray &name) const
{
    const auto replaced = m_replaced.constFind(name);
    // Staged content wins, so reading after replace() gives what write() will store.
    if (replaced != m_replaced.cend())
        return *replaced;
    const Entry *e = find(name);
    if (!e)
        return {};
    const QByteArray raw = m_bytes.mid(static_cast<int>(dataStart(*e)), static_cast<int>(e->packed));
    if (e->method == 0)
        return raw;
    if (e->method != 8)
        return {};
    QByteArray out(static_cast<int>(e->size), '\0');
    z_stream s{};
    if (inflateInit2(&s, -MAX_WBITS) != Z_OK)
        return {};
    s.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(raw.constData()));
    s.avail_in = static_cast<uInt>(raw.size());
    s.next_out = reinterpret_cast<Bytef *>(out.data());
    s.avail_out = static_cast<uInt>(out.size());
    const int r = inflate(&s, Z_FINISH);
    inflateEnd(&s);
    // Accepted only if the stream ends having filled exactly the declared size; a damaged part
    // reads as empty, never partial.
    return r == Z_STREAM_END && s.total_out == e->size ? out : QByteArray();
}

QByteArray OoxmlPackage::workbookPartName() const
{
    const QString rels = QString::fromUtf8(part("_rels/.rels"));
    static const QRegularExpression relation(QStringLiteral("<(?:[\\w.-]+:)?Relationship\\b[^>]*>"));
    static const QRegularExpression target(QStringLiteral("\\bTarget\\s*=\\s*[\"']([^\"']*)[\"']"));
    auto it = relation.globalMatch(rels);
    while (it.hasNext()) {
        const QString tag = it.next().captured(0);
        // The relationship whose type ends in /officeDocument names the main part; &amp; is
        // unescaped and leading slashes dropped, as part names carry none. Without one,
        // xl/workbook.xml is assumed.
        if (!tag.contains(QLatin1String("/officeDocument\"")) && !tag.contains(QLatin1String("/officeDocument'")))
            continue;
        QString name = target.match(tag).captured(1).replace(QLatin1String("&amp;"), QLatin1String("&"));
        while (name.startsWith(QLatin1Char('/')))
            name.remove(0, 1);
        if (!name.isEmpty())
            return name.toUtf8();
    }
    return QByteArrayLiteral("xl/workbook.xml");
}

void OoxmlPackage::replace(const QByteArray &name, const QByteArray &content)
{
    // write() walks only existing entries, so a name not in the package is ignored.
    if (find(name))
        m_replaced.insert(name, content);
}

bool OoxmlPackage::write(const QString &path, QString *error) const
{
    QByteArray out;
    QByteArray central;
    for (const Entry &e : m_entries) {
        const quint32 at = static_cast<quint32>(out.size());
        QByteArray record = m_bytes.mid(e.central, e.centralSize);
        const auto replaced = m_replaced.constFind(e.name);
        if (replaced != m_replaced.cend()) {
            const QByteArray &content = *replaced;
            const QByteArray packed = deflated(content);
            if (packed.isEmpty() && !content.isEmpty()) {
                if (error)
                    *error = QStringLiteral("a part cannot be compressed");
                return false;
            }
            const quint32 crc = crc32(0, reinterpret_cast<const Bytef *>(content.constData()), static_cast<uInt>(content.size()));
            QByteArray header(30, '\0');
            put32(header, 0, 0x04034b50);
            put16(header, 4, u16(m_bytes, e.local + 4));   // version needed
            // Bit 3 is cleared because the CRC and sizes now sit in the header and no descriptor
            // follows the data.
            put16(header, 6, e.flags & ~0x08);
            put16(header, 8, 8);
            put32(header, 10, u32(m_bytes, e.local + 10)); // time and date
            put32(header, 14, crc);
            put32(header, 18, static_cast<quint32>(packed.size()));
            put32(header, 22, static_cast<quint32>(content.size()));
            // The extra field length stays zero, so the original local extra field is dropped; the
            // central record keeps its own.
            put16(header, 26, static_cast<quint16>(e.name.size()));
            out += header + e.name + packed;
            put16(record, 8, e.flags & ~0x08);
            put16(record, 10, 8);
            put32(record, 16, crc);
            put32(record, 20, static_cast<quint32>(packed.size()));
            put32(record, 24, static_cast<quint32>(content.size()));
        } else {
            out += m_bytes.mid(static_cast<int>(e.local), static_cast<int>(localEnd(e) - e.local));
        }
        // Each record's local offset is rewritten, since it shifts whenever an earlier part
        // changed size.
        put32(record, 42, at);
        central += record;
    }
    // The end record is copied, comment included, with the new directory size at 12 and its new
    // start at 16.
    QByteArray end = m_bytes.mid(m_end);
    put32(end, 12, static_cast<quint32>(central.size()));
    put32(end, 16, static_cast<quint32>(out.size()));
    out += central + end;
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(out) == out.size() && f.flush())
        return true;
    if (error)
        *error = f.errorString();
    return false;
}
