#include "tools/text/strictdecoder.h"

#include "tools/text/utf8scan.h"

namespace {

qint64 countBytes(const QByteArray &hay, const QByteArray &needle)
{
    qint64 n = 0;
    for (int at = hay.indexOf(needle); at >= 0; at = hay.indexOf(needle, at + needle.size()))
        ++n;
    return n;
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
        // A surrogate without its other half is no character: "?" in any
        // encoding, and not text in a UTF-16 part either.
        checkUtf16(text);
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
    const auto faultOf = [](Utf8Scan::Fault f) { return f == Utf8Scan::Fault::NulChar ? Fault::NulChar : Fault::BadBytes; };
    if (!m_carry.isEmpty()) {
        const qint64 take = qMin<qint64>(utf8Length(uchar(m_carry.at(0))) - m_carry.size(), size);
        m_carry.append(data, int(take));
        p += take;
        const Utf8Scan carried = scanUtf8(reinterpret_cast<const uchar *>(m_carry.constData()), m_carry.size());
        if (carried.fault != Utf8Scan::Fault::None) {
            setFault(faultOf(carried.fault));
            return false;
        }
        if (carried.tail < m_carry.size())
            return true;
        m_carry.clear();
    }
    const Utf8Scan scan = scanUtf8(p, end - p, utf8ScanSlices(end - p));
    if (scan.fault != Utf8Scan::Fault::None) {
        setFault(faultOf(scan.fault));
        return false;
    }
    if (p + scan.tail < end)
        m_carry = QByteArray(reinterpret_cast<const char *>(p + scan.tail), int(end - p - scan.tail));
    return true;
}

void StrictDecoder::checkUtf16(const QString &text)
{
    // A pair may be cut between two pieces: the low half then opens the next one.
    const QChar *p = text.constData();
    const QChar *end = p + text.size();
    if (m_highAtEnd && p < end) {
        if (!p->isLowSurrogate()) {
            setFault(Fault::LoneSurrogate);
            return;
        }
        ++p;
        m_highAtEnd = false;
    }
    if (p < end && end[-1].isHighSurrogate()) {
        --end;
        m_highAtEnd = true;
    }
    if (hasLoneSurrogate(QString::fromRawData(p, int(end - p))))
        setFault(Fault::LoneSurrogate);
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
        else if (m_highAtEnd)
            setFault(Fault::LoneSurrogate);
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
    case Fault::LoneSurrogate:
        return QStringLiteral("文件中有不成对的代理字符（%1编码），它不是完整的字符").arg(name);
    }
    return QString();
}
