/*
 * Reads and sets the very hidden state of worksheets in Excel workbooks. kindOf chooses the format
 * by the file's first bytes, not its suffix. For zip packages, sheetTags finds each sheet element
 * of the workbook part and the place of its state value; the part is edited and the package
 * written again. For the compound .xls format, CompoundFile maps the Workbook stream's pieces
 * within the file and sheetRecords walks its records. Marking then overwrites single bytes at file
 * offsets mapped back through fileOffset, so the rest of the file is unchanged.
 */
#include "office/workbooksheetstates.h"

#include "office/ooxmlpackage.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QVector>
#include <QtEndian>

namespace {

// An offset beyond either end reads as 0, so a truncated header yields zeros that the checks in
// open() reject or treat as empty.
quint16 u16(const QByteArray &b, qint64 at)
{
    return at >= 0 && at + 2 <= b.size() ? qFromLittleEndian<quint16>(b.constData() + at) : 0;
}

quint32 u32(const QByteArray &b, qint64 at)
{
    return at >= 0 && at + 4 <= b.size() ? qFromLittleEndian<quint32>(b.constData() + at) : 0;
}

// Returns an empty array on failure and also for an empty file; error is set only on failure and
// only when it is given.
QByteArray readAll(const QString &path, QString *error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = f.errorString();
        return {};
    }
    return f.readAll();
}

// Resolves the five named entities and decimal or hex numeric ones; "&#x41;" and "&#65;" both give
// "A". Any other & sequence stays as written.
QString xmlUnescaped(QString text)
{
    static const QRegularExpression entity(QStringLiteral("&(#x[0-9A-Fa-f]+|#[0-9]+|amp|lt|gt|quot|apos);"));
    QString plain;
    int from = 0;
    auto it = entity.globalMatch(text);
    while (it.hasNext()) {
        const auto m = it.next();
        const QString e = m.captured(1);
        QString c;
        if (e == QLatin1String("amp"))
            c = QStringLiteral("&");
        else if (e == QLatin1String("lt"))
            c = QStringLiteral("<");
        else if (e == QLatin1String("gt"))
            c = QStringLiteral(">");
        else if (e == QLatin1String("quot"))
            c = QStringLiteral("\"");
        else if (e == QLatin1String("apos"))
            c = QStringLiteral("'");
        else {
            const uint code = e.startsWith(QLatin1String("#x")) ? e.mid(2).toUInt(nullptr, 16) : e.mid(1).toUInt();
            // A single code point is converted, so values above U+FFFF become a surrogate pair.
            c = QString::fromUcs4(&code, 1);
        }
        plain += text.mid(from, m.capturedStart() - from) + c;
        from = m.capturedEnd();
    }
    return plain + text.mid(from);
}

// A <sheet> element of the workbook part: where it stands, its name and its
// state attribute (where that stands; -1 when it has none).
struct SheetTag
{
    // Offsets into the whole XML string. stateStart points past the opening quote, at the value
    // itself.
    int start = 0;
    int length = 0;
    QString name;
    QString state;
    int stateStart = -1;
    int stateLength = 0;
};

QList<SheetTag> sheetTags(const QString &xml)
{
    // Accepts any namespace prefix. The required whitespace keeps "<sheets>" and "<sheetView" from
    // matching.
    static const QRegularExpression sheet(QStringLiteral("<(?:[\\w.-]+:)?sheet\\s[^>]*>"));
    // The lookbehind makes a name begin a token, so the id in "r:id" is not read as its own
    // attribute. Values may use either quote style.
    static const QRegularExpression attribute(QStringLiteral("(?<![\\w:.-])([\\w.-]+)\\s*=\\s*(\"[^\"]*\"|'[^']*')"));
    QList<SheetTag> tags;
    auto it = sheet.globalMatch(xml);
    while (it.hasNext()) {
        const auto m = it.next();
        SheetTag t;
        t.start = m.capturedStart();
        t.length = m.capturedLength();
        const QString tag = m.captured(0);
        auto at = attribute.globalMatch(tag);
        while (at.hasNext()) {
            const auto a = at.next();
            // Strips the surrounding quotes.
            const QString value = a.captured(2).mid(1, a.capturedLength(2) - 2);
            if (a.captured(1) == QLatin1String("name")) {
                // The name is unescaped so that "&amp;" in the file compares equal to "&" in a
                // caller's names. The state is kept raw because it is compared with a plain
                // keyword and overwritten in place.
                t.name = xmlUnescaped(value);
            } else if (a.captured(1) == QLatin1String("state")) {
                t.state = value;
                // For a tag starting at 100 whose value's quote stands at 30 within the tag, the
                // value starts at 131 in the XML.
                t.stateStart = t.start + a.capturedStart(2) + 1;
                t.stateLength = value.size();
            }
        }
        tags.append(t);
    }
    return tags;
}

// ---- The .xls format: a compound file whose Workbook stream holds the
// sheet records.

class CompoundFile
{
public:
    // Holds only a reference, so the byte array must outlive this object.
    explicit CompoundFile(const QByteArray &bytes)
        : m_bytes(bytes)
    {
    }

    // Finds the workbook stream: the places of its bytes in the file.
    bool open()
    {
        // Rejects anything without the compound-file signature or shorter than one 512-byte
        // header.
        if (!m_bytes.startsWith(QByteArray::fromHex("d0cf11e0a1b11ae1")) || m_bytes.size() < 512)
            return false;
        // The header's sector shift; only 512- or 4096-byte sectors are accepted.
        const int shift = u16(m_bytes, 0x1E);
        if (shift != 9 && shift != 12)
            return false;
        m_sector = 1 << shift;
        m_miniSector = 1 << u16(m_bytes, 0x20);
        m_miniCutoff = u32(m_bytes, 0x38);
        if (!readFat())
            return false;
        // The directory's sector chain is joined into one buffer of 128-byte entries.
        const QVector<qint64> dirChunks = chain(u32(m_bytes, 0x30), m_fat, m_sector);
        if (dirChunks.isEmpty())
            return false;
        QByteArray dir;
        for (qint64 at : dirChunks)
            dir += m_bytes.mid(static_cast<int>(at), m_sector);
        const auto entry = [&](quint32 i) { return dir.mid(static_cast<int>(i) * 128, 128); };
        const QByteArray root = entry(0);
        // Entry 0 must be the root (type 5). Its child link at 0x4C starts the search.
        if (root.size() < 128 || root.at(0x42) != 5)
            return false;
        // Sibling tree of the root's children; the workbook is one of them.
        QVector<quint32> todo{u32(root, 0x4C)};
        QSet<quint32> seen;
        QByteArray found;
        // Walks the sibling links at 0x44 and 0x48 only, so only the root's direct children are
        // searched. The seen set and the bounds check stop loops and links past the directory.
        while (!todo.isEmpty() && found.isEmpty()) {
            const quint32 i = todo.takeLast();
            if (i == 0xFFFFFFFF || seen.contains(i) || qint64(i) * 128 + 128 > dir.size())
                continue;
            seen.insert(i);
            const QByteArray e = entry(i);
            // The name length is in bytes, a trailing null included, and capped at 64; "Workbook"
            // gives 18 bytes, which is 8 characters.
            const int nameBytes = qMin<int>(u16(e, 0x40), 64);
            const QString name = QString::fromUtf16(reinterpret_cast<const ushort *>(e.constData()),
                                                    qMax(0, nameBytes / 2 - 1));
            // A stream entry (type 2) named Workbook or Book, compared without regard to case.
            if (e.at(0x42) == 2 && (name.compare(QLatin1String("Workbook"), Qt::CaseInsensitive) == 0
                                    || name.compare(QLatin1String("Book"), Qt::CaseInsensitive) == 0))
                found = e;
            todo << u32(e, 0x44) << u32(e, 0x48);
        }
        if (found.isEmpty())
            return false;
        const quint32 start = u32(found, 0x74);
        m_size = u32(found, 0x78);
        // A stream at or above the header's cutoff lies in regular sectors. A smaller one lies in
        // mini sectors inside the root's mini stream.
        if (m_size >= m_miniCutoff) {
            m_chunk = m_sector;
            m_chunks = chain(start, m_fat, m_sector);
        } else {
            // A small stream lies in the mini stream, itself a chain of sectors.
            if (!readMiniFat())
                return false;
            const QVector<qint64> ministream = chain(u32(root, 0x74), m_fat, m_sector);
            QVector<quint32> ids;
            // Follows the mini FAT. The size bound ends a looping chain.
            for (quint32 id = start; id != 0xFFFFFFFE && ids.size() <= m_miniFat.size(); id = m_miniFat.value(id, 0xFFFFFFFE))
                ids << id;
            m_chunk = m_miniSector;
            for (quint32 id : ids) {
                // Mini id 10, with 64-byte mini sectors and 512-byte sectors, gives offset 640:
                // mini stream sector 1, 128 bytes into it.
                const qint64 offset = qint64(id) * m_miniSector;
                const int sector = static_cast<int>(offset / m_sector);
                if (sector >= ministream.size())
                    return false;
                m_chunks << ministream.at(sector) + offset % m_sector;
            }
        }
        // The chunks must cover the stated size; stream() cuts the last chunk down to it.
        return qint64(m_chunks.size()) * m_chunk >= m_size;
    }

    QByteArray stream() const
    {
        QByteArray s;
        for (qint64 at : m_chunks)
            s += m_bytes.mid(static_cast<int>(at), m_chunk);
        s.truncate(static_cast<int>(m_size));
        return s;
    }

    // Where byte at of the stream stands in the file.
    qint64 fileOffset(qint64 at) const
    {
        // With 512-byte chunks, stream byte 700 lies 188 bytes into chunk 1.
        return m_chunks.value(static_cast<int>(at / m_chunk), -1) + at % m_chunk;
    }

private:
    bool readFat()
    {
        QVector<quint32> fatSectors;
        // The header lists up to 109 FAT sector numbers from 0x4C. Values from 0xFFFFFFFA up are
        // not sectors and are skipped.
        for (int i = 0; i < 109; ++i) {
            const quint32 s = u32(m_bytes, 0x4C + 4 * i);
            if (s < 0xFFFFFFFA)
                fatSectors << s;
        }
        QSet<quint32> seen;
        // Further FAT sector numbers lie in a chain of sectors starting from the header's 0x44.
        // Each sector's last four bytes link to the next, and seen stops a loop.
        for (quint32 d = u32(m_bytes, 0x44); d < 0xFFFFFFFA && !seen.contains(d); ) {
            seen.insert(d);
            // Sector n lies at (n + 1) times the sector size, because the header fills the first
            // slot; with 512-byte sectors, sector 0 lies at 512.
            const qint64 at = (qint64(d) + 1) * m_sector;
            if (at + m_sector > m_bytes.size())
                return false;
            for (int i = 0; i < m_sector / 4 - 1; ++i) {
                const quint32 s = u32(m_bytes, at + 4 * i);
                if (s < 0xFFFFFFFA)
                    fatSectors << s;
            }
            d = u32(m_bytes, at + m_sector - 4);
        }
        for (quint32 s : fatSectors) {
            const qint64 at = (qint64(s) + 1) * m_sector;
            if (at + m_sector > m_bytes.size())
                return false;
            // Each entry gives the next sector of a chain.
            for (int i = 0; i < m_sector / 4; ++i)
                m_fat << u32(m_bytes, at + 4 * i);
        }
        return !m_fat.isEmpty();
    }

    bool readMiniFat()
    {
        // The mini FAT's own sectors are a regular chain starting from the header's 0x3C.
        for (qint64 at : chain(u32(m_bytes, 0x3C), m_fat, m_sector)) {
            for (int i = 0; i < m_sector / 4; ++i)
                m_miniFat << u32(m_bytes, at + 4 * i);
        }
        return !m_miniFat.isEmpty();
    }

    // File offsets of the sectors of the chain from start.
    QVector<qint64> chain(quint32 start, const QVector<quint32> &table, int size) const
    {
        QVector<qint64> offsets;
        // Stops at any value from 0xFFFFFFFA up, and an index past the table counts as an end. A
        // sector outside the file, or a chain longer than the table, gives an empty result, which
        // open() and readMiniFat() reject.
        for (quint32 s = start; s < 0xFFFFFFFA; s = table.value(s, 0xFFFFFFFE)) {
            const qint64 at = (qint64(s) + 1) * size;
            if (at + size > m_bytes.size() || offsets.size() > table.size())
                return {};
            offsets << at;
        }
        return offsets;
    }

    const QByteArray &m_bytes;
    int m_sector = 512;
    int m_miniSector = 64;
    // Defaults only; open() sets these from the header.
    quint32 m_miniCutoff = 4096;
    QVector<quint32> m_fat;
    QVector<quint32> m_miniFat;
    QVector<qint64> m_chunks;
    int m_chunk = 512;
    quint32 m_size = 0;
};

// A sheet record of the workbook stream: the sheet's name, its state (0
// visible, 1 hidden, 2 very hidden) and where that byte stands in the stream.
struct SheetRecord
{
    QString name;
    int state = 0;
    qint64 stateAt = 0;
};

// The sheet records of the workbook globals; false where they cannot be
// read (an encrypted workbook, a broken stream).
bool sheetRecords(const QByteArray &stream, QList<SheetRecord> *records)
{
    // BIFF8 names are assumed unless a leading BOF record says otherwise.
    bool biff8 = true;
    for (qint64 pos = 0; pos + 4 <= stream.size();) {
        const quint16 type = u16(stream, pos);
        const quint16 length = u16(stream, pos + 2);
        const qint64 data = pos + 4;
        if (data + length > stream.size())
            return false;
        if (type == 0x0809 && pos == 0) {
            // The BOF's version field equal to 0x0600 selects the BIFF8 name layout.
            biff8 = u16(stream, data) == 0x0600;
        } else if (type == 0x002F) {
            return false; // FILEPASS: what follows is encrypted
        } else if (type == 0x000A) {
            return true; // end of the globals
        } else if (type == 0x0085 && length >= 8) {
            SheetRecord r;
            // The byte 4 into the record's data; only its low two bits are the state.
            r.stateAt = data + 4;
            r.state = static_cast<uchar>(stream.at(static_cast<int>(r.stateAt))) & 0x03;
            // The name's length in characters. In BIFF8, the low bit of the next byte selects
            // two-byte characters; older versions take count bytes in the local 8-bit encoding.
            const int count = static_cast<uchar>(stream.at(static_cast<int>(data + 6)));
            if (biff8) {
                const bool wide = stream.at(static_cast<int>(data + 7)) & 0x01;
                const QByteArray chars = stream.mid(static_cast<int>(data + 8), wide ? 2 * count : count);
                r.name = wide ? QString::fromUtf16(reinterpret_cast<const ushort *>(chars.constData()), chars.size() / 2)
                              : QString::fromLatin1(chars);
            } else {
                r.name = QString::fromLocal8Bit(stream.mid(static_cast<int>(data + 7), count));
            }
            records->append(r);
        }
        // Records are walked by their stated lengths; one that would run past the stream fails the
        // whole read.
        pos = data + length;
    }
    return true;
}

enum class Kind { None, Package, Compound };

Kind kindOf(const QString &path)
{
    QFile f(path);
    // Only the first 8 bytes are read; a file that cannot be opened is None.
    const QByteArray head = f.open(QIODevice::ReadOnly) ? f.read(8) : QByteArray();
    if (head.startsWith("PK\x03\x04"))
        return Kind::Package;
    if (head.startsWith(QByteArray::fromHex("d0cf11e0a1b11ae1")))
        return Kind::Compound;
    return Kind::None;
}

} // namespace

bool WorkbookSheetStates::keepsState(const QString &path)
{
    static const QStringList formats{QStringLiteral("xlsx"), QStringLiteral("xlsm"), QStringLiteral("xltx"),
                                     QStringLiteral("xltm"), QStringLiteral("xls"), QStringLiteral("xlt")};
    // Judges by the suffix alone, ignoring case ("Book.XLSM" counts), and never by the contents.
    return formats.contains(QFileInfo(path).suffix().toLower());
}

QStringList WorkbookSheetStates::veryHiddenSheets(const QString &path)
{
    QStringList names;
    // Any failure gives an empty list, which cannot be told apart from a workbook without very
    // hidden sheets.
    switch (kindOf(path)) {
    case Kind::Package: {
        OoxmlPackage package;
        if (!package.read(path))
            break;
        for (const SheetTag &t : sheetTags(QString::fromUtf8(package.part(package.workbookPartName())))) {
            // Only the exact value "veryHidden" counts.
            if (t.state == QLatin1String("veryHidden"))
                names << t.name;
        }
        break;
    }
    case Kind::Compound: {
        const QByteArray bytes = readAll(path, nullptr);
        CompoundFile file(bytes);
        QList<SheetRecord> records;
        if (!file.open() || !sheetRecords(file.stream(), &records))
            break;
        for (const SheetRecord &r : records) {
            if (r.state == 2)
                names << r.name;
        }
        break;
    }
    case Kind::None:
        break;
    }
    return names;
}

namespace {

// Sets the state attribute of the named sheets in the workbook part.
bool markInPackage(const QString &path, QSet<QString> *names, QString *why)
{
    OoxmlPackage package;
    if (!package.read(path, why))
        return false;
    const QByteArray partName = package.workbookPartName();
    QString xml = QString::fromUtf8(package.part(partName));
    const QList<SheetTag> tags = sheetTags(xml);
    // From the last, so the places of the earlier ones hold.
    for (int i = tags.size() - 1; i >= 0; --i) {
        const SheetTag &t = tags.at(i);
        // A name is used up by its first match; any names left at the end name sheets that were
        // not found.
        if (!names->remove(t.name))
            continue;
        if (t.stateStart >= 0) {
            // An existing state value, such as "hidden", is replaced whatever it was.
            xml.replace(t.stateStart, t.stateLength, QStringLiteral("veryHidden"));
        } else {
            // In "<sheet .../>" the attribute goes before the slash; in "<sheet ...>" it goes
            // before the ">".
            const int close = t.start + t.length - (xml.at(t.start + t.length - 2) == QLatin1Char('/') ? 2 : 1);
            xml.insert(close, QStringLiteral(" state=\"veryHidden\""));
        }
    }
    // Nothing is written when any name is missing; only one of the missing names is reported.
    if (!names->isEmpty()) {
        *why = QStringLiteral("no sheet named %1").arg(*names->cbegin());
        return false;
    }
    package.replace(partName, xml.toUtf8());
    return package.write(path, why);
}

// Sets the state byte of the named sheets' records, in place: the compound
// file keeps its size and every other byte.
bool markInCompound(const QString &path, QSet<QString> *names, QString *why)
{
    const QByteArray bytes = readAll(path, why);
    CompoundFile file(bytes);
    QList<SheetRecord> records;
    if (!file.open() || !sheetRecords(file.stream(), &records)) {
        *why = QStringLiteral("the sheet records cannot be read");
        return false;
    }
    QList<qint64> places;
    for (const SheetRecord &r : records) {
        // Stream offsets become file offsets through the chunk map.
        const qint64 at = file.fileOffset(r.stateAt);
        if (names->remove(r.name) && at >= 0 && at < bytes.size())
            places << at;
    }
    if (!names->isEmpty()) {
        *why = QStringLiteral("no sheet named %1").arg(*names->cbegin());
        return false;
    }
    QFile f(path);
    // ReadWrite does not truncate, so only the bytes written below change.
    bool written = f.open(QIODevice::ReadWrite);
    for (qint64 at : places) {
        // Keeps the other bits and sets the state to 2: 0x01 becomes 0x02, and 0x05 becomes 0x06.
        const char state = static_cast<char>((bytes.at(static_cast<int>(at)) & ~0x03) | 0x02);
        // Writing stops at the first failure; bytes written before it stay.
        written = written && f.seek(at) && f.write(&state, 1) == 1;
    }
    written = written && f.flush();
    if (!written)
        *why = f.errorString();
    return written;
}

} // namespace

bool WorkbookSheetStates::markVeryHidden(const QString &path, const QStringList &names, QString *error)
{
    // With no names there is nothing to do: the file is untouched and the call succeeds.
    if (names.isEmpty())
        return true;
    QString why;
    // Duplicate names collapse into one.
    QSet<QString> left(names.cbegin(), names.cend());
    bool marked = false;
    switch (kindOf(path)) {
    case Kind::Package:
        marked = markInPackage(path, &left, &why);
        break;
    case Kind::Compound:
        marked = markInCompound(path, &left, &why);
        break;
    case Kind::None:
        why = QStringLiteral("not a workbook of a format with very hidden sheets");
        break;
    }
    // The error is set only on failure and only when it is given, prefixed with the path.
    if (!marked && error)
        *error = QStringLiteral("very hidden sheets cannot be kept in %1: %2").arg(path, why);
    return marked;
}
