#include "tools/text/strictdecoder.h"

#include <cstring>

namespace {

qint64 countBytes(const QByteArray &hay, const QByteArray &needle)
{
    qint64 n = 0;
    for (int at = hay.indexOf(needle); at >= 0; at = hay.indexOf(needle, at + needle.size()))
        ++n;
    return n;
}

// Length of the well-formed UTF-8 character at p (1 to 4); 0 when the bytes
// end before it does, valid so far; -1 when it is not well-formed (overlong
// forms, surrogates and values beyond U+10FFFF included, as Qt's decoder has it).
int utf8Character(const uchar *p, qint64 available)
{
    const uchar lead = p[0];
    if (lead < 0x80)
        return 1;
    int length = 0;
    uchar low = 0x80;
    uchar high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0;
        else if (lead == 0xED)
            high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90;
        else if (lead == 0xF4)
            high = 0x8F;
    } else {
        return -1;
    }
    if (available >= 2 && (p[1] < low || p[1] > high))
        return -1;
    for (qint64 i = 2; i < length && i < available; ++i) {
        if ((p[i] & 0xC0) != 0x80)
            return -1;
    }
    return available >= length ? length : 0;
}

int utf8Length(uchar lead)
{
    return lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
}

} // namespace

bool hasLoneSurrogate(const QString &text)
{
    const QChar *p = text.constData();
    const QChar *end = p + text.size();
    for (; p < end; ++p) {
        if (p->isHighSurrogate()) {
            if (p + 1 == end || !p[1].isLowSurrogate())
                return true;
            ++p;
        } else if (p->isLowSurrogate()) {
            return true;
        }
    }
    return false;
}

StrictDecoder::StrictDecoder(QTextCodec *codec)
    : m_codec(codec)
{
    // Byte-order marks are taken off by the caller; one inside the text stays.
    m_state.flags |= QTextCodec::IgnoreHeader;
    const int mib = codec->mibEnum();
    if (mib == 106)
        m_kind = Kind::Utf8;
    else if (mib == 1013 || mib == 1014 || mib == 1015)
        m_kind = Kind::Utf16;
    else if (mib == 1017 || mib == 1018 || mib == 1019)
        m_kind = Kind::Utf32;

    if (m_kind == Kind::Other) {
        m_marks[0].ch = QChar(QChar::ReplacementCharacter);
        m_marks[1].ch = QChar(0x1A);
        for (Mark &m : m_marks) {
            if (!codec->canEncode(m.ch))
                continue;
            QTextCodec::ConverterState s(QTextCodec::IgnoreHeader);
            m.bytes = codec->fromUnicode(&m.ch, 1, &s);
        }
    }
}

bool StrictDecoder::decode(const char *data, qint64 size, QString &text)
{
    text = m_codec->toUnicode(data, int(size), &m_state);
    switch (m_kind) {
    case Kind::Utf8:
        if (m_state.invalidChars > 0)
            setFault(Fault::BadBytes);
        break;
    case Kind::Utf16:
        break;
    case Kind::Utf32:
        // Units beyond U+10FFFF or in the surrogate range come out as lone surrogates.
        if (hasLoneSurrogate(text))
            setFault(Fault::BadBytes);
        break;
    case Kind::Other:
        checkOther(data, size, text);
        break;
    }
    if ((m_kind == Kind::Utf8 || m_kind == Kind::Other) && text.contains(QChar(0)))
        setFault(Fault::NulChar);
    return !failed();
}

bool StrictDecoder::check(const char *data, qint64 size)
{
    if (failed())
        return false;
    const auto *p = reinterpret_cast<const uchar *>(data);
    const uchar *end = p + size;
    if (!m_carry.isEmpty()) {
        const qint64 take = qMin<qint64>(utf8Length(uchar(m_carry.at(0))) - m_carry.size(), size);
        m_carry.append(data, int(take));
        p += take;
        const int r = utf8Character(reinterpret_cast<const uchar *>(m_carry.constData()), m_carry.size());
        if (r < 0) {
            setFault(Fault::BadBytes);
            return false;
        }
        if (r == 0)
            return true;
        m_carry.clear();
    }
    constexpr quint64 ones = 0x0101010101010101ULL;
    constexpr quint64 highs = 0x8080808080808080ULL;
    while (p < end) {
        // Plain ASCII goes eight bytes at a time.
        while (end - p >= 8) {
            quint64 word;
            memcpy(&word, p, 8);
            if (word & highs)
                break;
            if ((word - ones) & ~word & highs) {
                setFault(Fault::NulChar);
                return false;
            }
            p += 8;
        }
        if (p == end)
            break;
        const uchar lead = *p;
        if (lead < 0x80) {
            if (lead == 0) {
                setFault(Fault::NulChar);
                return false;
            }
            ++p;
            continue;
        }
        // Most of CJK text: three bytes whose lead allows any continuation.
        if (end - p >= 3 && ((lead >= 0xE1 && lead <= 0xEC) || lead == 0xEE || lead == 0xEF)
            && (p[1] & 0xC0) == 0x80 && (p[2] & 0xC0) == 0x80) {
            p += 3;
            continue;
        }
        const int r = utf8Character(p, end - p);
        if (r < 0) {
            setFault(Fault::BadBytes);
            return false;
        }
        if (r == 0) {
            m_carry = QByteArray(reinterpret_cast<const char *>(p), int(end - p));
            break;
        }
        p += r;
    }
    return true;
}

void StrictDecoder::checkOther(const char *data, qint64 size, const QString &text)
{
    const QByteArray piece = QByteArray::fromRawData(data, int(size));
    int longest = 0;
    for (const Mark &m : m_marks)
        longest = qMax(longest, m.bytes.size());
    // A mark split between two pieces is counted here, by its start in the
    // kept tail of the previous piece (the tail is shorter than any mark).
    const QByteArray seam = m_tail + piece.left(qMax(0, longest - 1));
    for (Mark &m : m_marks) {
        m.inText += text.count(m.ch);
        if (!m.bytes.isEmpty()) {
            m.inBytes += countBytes(piece, m.bytes);
            for (int at = seam.indexOf(m.bytes); at >= 0 && at < m_tail.size();
                 at = seam.indexOf(m.bytes, at + 1))
                ++m.inBytes;
        }
        // The bytes of a mark always come before the mark itself.
        if (m.inText > m.inBytes)
            setFault(Fault::BadBytes);
    }
    const int keep = qMax(0, longest - 1);
    m_tail = (m_tail + piece.right(keep)).right(keep);
}

bool StrictDecoder::finish()
{
    if (failed())
        return false;
    switch (m_kind) {
    case Kind::Utf8:
    case Kind::Utf16:
    case Kind::Utf32:
        if (m_state.remainingChars > 0 || !m_carry.isEmpty())
            setFault(Fault::CutOff);
        break;
    case Kind::Other: {
        // The registry's converters keep a cut-off character to themselves; a
        // line feed after it brings it out as a replacement.
        const QString rest = m_codec->toUnicode("\n", 1, &m_state);
        if (rest != QLatin1String("\n"))
            setFault(Fault::CutOff);
        break;
    }
    }
    return !failed();
}

void StrictDecoder::setFault(Fault fault)
{
    if (m_fault == Fault::None)
        m_fault = fault;
}

QString StrictDecoder::faultText() const
{
    const QString name = QString::fromLatin1(m_codec->name());
    switch (m_fault) {
    case Fault::None:
        break;
    case Fault::BadBytes:
        return QStringLiteral("文件中有不能按%1编码读出的字节").arg(name);
    case Fault::NulChar:
        return QStringLiteral("按%1编码读出的文字中有空字符（NUL），这不是%1文本，"
                              "可能是没有字节顺序标记的UTF-16文件").arg(name);
    case Fault::CutOff:
        return QStringLiteral("文件末尾的字符不完整（%1编码）").arg(name);
    }
    return QString();
}
