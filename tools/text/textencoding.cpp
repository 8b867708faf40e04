/*
 * Works out the codec for reading a source from what detection found. A byte-order mark picks a
 * Unicode codec from a fixed table. Failing that, clean UTF-8 holding non-ASCII bytes is taken as
 * UTF-8 before uchardet runs. Otherwise Qt's codec registry is asked by charset name.
 */
#include "tools/text/textencoding.h"

#include "tools/text/utf8scan.h"

#include <QTextCodec>

#include <cstring>

namespace {

// One row per byte-order mark kind: the codec name, the mark's length in bytes, and whether
// written parts repeat the mark.
struct MarkedEncoding
{
    const char *codec;
    qint32 length;
    bool partsHaveBom;
};

// Indexed by EncodingInfo::bomKind. UTF-8 parts are written without a mark;
// UTF-16 and UTF-32 parts keep it, or they could not be read back as text.
const MarkedEncoding kMarked[] = {
    {nullptr, 0, false},
    {"UTF-8", 3, false},
    {"UTF-16BE", 2, true},
    {"UTF-16LE", 2, true},
    {"UTF-32BE", 4, true},
    {"UTF-32LE", 4, true},
};

// Whether the bytes hold one beyond ASCII.
bool hasNonAscii(const uchar *p, qint64 size)
{
    // One AND tests the top bit of eight bytes at once, and memcpy loads them from any alignment.
    constexpr quint64 highs = 0x8080808080808080ULL;
    qint64 i = 0;
    for (; i + 8 <= size; i += 8) {
        quint64 word;
        std::memcpy(&word, p + i, 8);
        if (word & highs)
            return true;
    }
    for (; i < size; ++i) {
        if (p[i] & 0x80)
            return true;
    }
    return false;
}

} // namespace

TextEncoding TextEncoding::forSource(const EncodingInfo &info, QString *error)
{
    TextEncoding e;
    // A bomKind of 0 means there is no mark, and values past the table are treated the same way,
    // so both go by the charset name.
    if (info.bomKind > 0 && info.bomKind < int(sizeof kMarked / sizeof kMarked[0])) {
        const MarkedEncoding &m = kMarked[info.bomKind];
        e.m_codec = QTextCodec::codecForName(m.codec);
        e.m_bomLength = m.length;
        e.m_partsHaveBom = m.partsHaveBom;
        return e;
    }
    const QString name = codecName(info);
    if (name.isEmpty()) {
        if (error)
            *error = QStringLiteral("无法识别文件的字符编码");
        return e;
    }
    // A null codec leaves e invalid, and callers see that through isValid() even when error is
    // null.
    e.m_codec = QTextCodec::codecForName(name.toUtf8());
    if (!e.m_codec && error)
        *error = QStringLiteral("不支持文件的字符编码“%1”").arg(name);
    return e;
}

TextEncoding TextEncoding::forSourceOrLocale(const EncodingInfo &info, QString *error)
{
    // Only a source with neither a mark nor a name falls back to the locale; an unknown name still
    // fails in forSource.
    if (info.bomKind == 0 && codecName(info).isEmpty()) {
        TextEncoding e;
        e.m_codec = QTextCodec::codecForLocale();
        return e;
    }
    return forSource(info, error);
}

bool TextEncoding::isUtf8BeyondAscii(const QByteArray &bytes)
{
    const qint64 n = qMin<qint64>(bytes.size(), kDetectionLimit);
    const auto *p = reinterpret_cast<const uchar *>(bytes.constData());
    const Utf8Scan scan = scanUtf8(p, n);
    // A character cut off by the end of a sample is no fault.
    const bool clean = scan.fault == Utf8Scan::Fault::None && (scan.tail == n || n == kDetectionLimit);
    return clean && hasNonAscii(p, n);
}

TextEncoding TextEncoding::detect(EncodingInfo &info, const QByteArray &bytes, bool localeFallback, QString *error)
{
    // The mark and the line ending first; uchardet only if it is needed.
    if (detectEncoding(info, bytes, 0) != 0) {
        if (error)
            *error = QStringLiteral("无法检测文件的字符编码");
        return TextEncoding();
    }
    // Clean UTF-8 is chosen over uchardet only when there is no mark; MIB 106 is UTF-8.
    if (info.bomKind == 0 && isUtf8BeyondAscii(bytes)) {
        TextEncoding e;
        e.m_codec = QTextCodec::codecForMib(106);
        e.m_utf8ByContent = true;
        return e;
    }
    if (info.bomKind == 0 && detectCharset(bytes, info.charset, kDetectionLimit) != 0) {
        if (error)
            *error = QStringLiteral("无法检测文件的字符编码");
        return TextEncoding();
    }
    return localeFallback ? forSourceOrLocale(info, error) : forSource(info, error);
}

QString TextEncoding::name() const
{
    return m_codec ? QString::fromLatin1(m_codec->name()) : QString();
}
