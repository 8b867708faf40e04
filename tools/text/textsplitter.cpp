#include "tools/text/textsplitter.h"

#include "tools/file/partnames.h"
#include "tools/text/strictdecoder.h"
#include "util/pathutil.h"
#include "util/sourcefile.h"

#include <QDir>
#include <QTextCodec>

#include <cstring>

#include <new>

namespace {

// The text as 16-bit units; positions are indexes into it. When the text
// was decoded from checked UTF-8 still at hand, the pieces are written as
// those bytes rather than encoded again: writes only move forward, so one
// cursor finds the byte of each position.
struct Utf16Span
{
    const QString &text;
    QString separator;
    const uchar *utf8 = nullptr;
    mutable qint32 cursorUnit = 0;
    mutable qint32 cursorByte = 0;

    qint32 byteAt(qint32 unit) const
    {
        while (cursorUnit < unit) {
            const uchar lead = utf8[cursorByte];
            cursorUnit += lead >= 0xF0 ? 2 : 1;
            cursorByte += lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        }
        return cursorByte;
    }

    qint32 size() const { return text.size(); }
    ushort at(qint32 i) const { return text.constData()[i].unicode(); }
    // The end of c units from `from`; a boundary never falls inside a surrogate pair.
    qint32 advance(qint32 from, qint64 c) const
    {
        qint32 k = qint32(qMin<qint64>(c, size() - from));
        if (k > 0 && from + k < size() && text.at(from + k - 1).isHighSurrogate()
            && text.at(from + k).isLowSurrogate())
            ++k;
        return from + k;
    }
    qint32 backTwoUnits(qint32 at) const { return qMax(0, at - 2); }
    bool moreThanTwoUnits(qint32 from) const { return size() - from > 2; }
    // The first CR or LF at or after from, or the size.
    qint32 nextBreak(qint32 from) const
    {
        const QChar *t = text.constData();
        const qint32 n = size();
        while (from < n && t[from] != QLatin1Char('\n') && t[from] != QLatin1Char('\r'))
            ++from;
        return from;
    }
    qint32 separatorLength() const { return separator.size(); }
    qint32 find(qint32 from) const { return text.indexOf(separator, from, Qt::CaseSensitive); }
    bool write(TextOutput &out, qint32 from, qint32 length) const
    {
        if (length <= 0)
            return true;
        if (!utf8)
            return out.write(QStringView(text).mid(from, length));
        const qint32 first = byteAt(from);
        return out.writeRaw(reinterpret_cast<const char *>(utf8) + first, byteAt(from + length) - first);
    }
};

// The text as its own checked UTF-8 bytes; positions are byte offsets, and a
// count of characters still counts 16-bit units (two for a character beyond
// the Basic Multilingual Plane), so the parts come out as from Utf16Span.
struct Utf8Span
{
    const uchar *bytes;
    qint32 length;
    QByteArray separator;
    bool separatorFound; // a separator with a lone surrogate is never in UTF-8 text

    static int sequenceLength(uchar lead) { return lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4; }
    static int unitsOf(uchar lead) { return lead >= 0xF0 ? 2 : 1; }

    qint32 size() const { return length; }
    ushort at(qint32 i) const { return bytes[i]; }
    qint32 advance(qint32 from, qint64 c) const
    {
        qint64 units = 0;
        qint32 i = from;
        while (i < length && units < c) {
            units += unitsOf(bytes[i]);
            i += sequenceLength(bytes[i]);
        }
        return i;
    }
    // The start of the character that holds the second unit before `at`.
    qint32 backTwoUnits(qint32 at) const
    {
        qint32 i = at;
        int units = 0;
        while (i > 0 && units < 2) {
            do
                --i;
            while (i > 0 && (bytes[i] & 0xC0) == 0x80);
            units += unitsOf(bytes[i]);
        }
        return i;
    }
    bool moreThanTwoUnits(qint32 from) const
    {
        qint32 i = from;
        int units = 0;
        while (i < length && units <= 2) {
            units += unitsOf(bytes[i]);
            i += sequenceLength(bytes[i]);
        }
        return units > 2;
    }
    qint32 nextBreak(qint32 from) const
    {
        if (from >= length)
            return length;
        const auto *lf = static_cast<const uchar *>(memchr(bytes + from, '\n', size_t(length - from)));
        const qint32 lfAt = lf ? qint32(lf - bytes) : length;
        const auto *cr = static_cast<const uchar *>(memchr(bytes + from, '\r', size_t(lfAt - from)));
        return cr ? qint32(cr - bytes) : lfAt;
    }
    qint32 separatorLength() const { return separator.size(); }
    qint32 find(qint32 from) const
    {
        if (!separatorFound || from > length)
            return -1;
        const void *hit = memmem(bytes + from, size_t(length - from), separator.constData(), size_t(separator.size()));
        return hit ? qint32(static_cast<const uchar *>(hit) - bytes) : -1;
    }
    bool write(TextOutput &out, qint32 from, qint32 count) const
    {
        return count <= 0 || out.writeRaw(reinterpret_cast<const char *>(bytes) + from, count);
    }
};

bool isLineBreak(ushort c)
{
    return c == '\n' || c == '\r';
}

template<typename Span>
qint32 lineEndIn(const Span &span, qint32 start)
{
    if (start < 0 || start >= span.size())
        return -1;
    for (qint32 i = start; i < span.size(); ++i) {
        if (span.at(i) == '\n')
            return i;
        if (span.at(i) == '\r')
            return (i + 1 < span.size() && span.at(i + 1) == '\n') ? i + 1 : i;
    }
    return -1;
}

} // namespace

TextSplitter::TextSplitter(const CfgTextSplit &config)
    : config(config)
{
}

TextSplitter::~TextSplitter() = default;

qint32 TextSplitter::fail(const QString &message)
{
    m_error = message;
    partFile.reset();
    return -1;
}

qint32 TextSplitter::checkOptions()
{
    const auto checkPlace = [this]() {
        if (config.SeparateStringPlace < 0 || config.SeparateStringPlace > 2)
            return fail(QStringLiteral("分割字符串的位置设置无效（%1）。").arg(config.SeparateStringPlace));
        return 0;
    };
    switch (config.SplitWay) {
    case 1:
        if (config.PartNum < 1)
            return fail(QStringLiteral("分割的文件个数必须大于0。"));
        return 0;
    case 2: {
        qint64 size = 0;
        QString problem;
        if (!checkSizeText(config.PartSize, &size, &problem))
            return fail(problem + QStringLiteral("。"));
        m_charsPerPart = size;
        return 0;
    }
    case 3:
        if (config.PartLine < 1)
            return fail(QStringLiteral("每个文件的行数必须大于0。"));
        return 0;
    case 4:
        if (config.SeparateString.isEmpty())
            return fail(QStringLiteral("分割字符串不能为空。"));
        return checkPlace();
    case 5: {
        if (config.SeparateRegex.isEmpty())
            return fail(QStringLiteral("正则表达式不能为空。"));
        const QRegularExpression re(config.SeparateRegex);
        if (!re.isValid())
            return fail(QStringLiteral("正则表达式有误（第%1个字符）：%2")
                            .arg(re.patternErrorOffset() + 1)
                            .arg(re.errorString()));
        if (re.match(QString()).hasMatch())
            return fail(QStringLiteral("正则表达式能匹配空文本，不能用来分割。"));
        return checkPlace();
    }
    default:
        return fail(QStringLiteral("未知的分割方式（%1）。").arg(config.SplitWay));
    }
}

qint32 TextSplitter::load()
{
    try {
        if (config.Path.isEmpty())
            return fail(QStringLiteral("没有选择新文件保存目录。"));
        if (!QDir(config.Path).exists() && !QDir().mkpath(config.Path))
            return fail(QStringLiteral("无法创建新文件保存目录：%1").arg(nativeSeparators(config.Path)));

        // A pipe or a device would block the open or give no true size.
        const QString notAFile = SourceFile::problemWith(config.File);
        if (!notAFile.isEmpty())
            return fail(QStringLiteral("无法打开文件：%1（%2）").arg(nativeSeparators(config.File), notAFile));
        sourceFile.setFileName(config.File);
        if (!sourceFile.open(QIODevice::ReadOnly))
            return fail(QStringLiteral("无法打开文件：%1（%2）")
                            .arg(nativeSeparators(config.File), sourceFile.errorString()));
        const QString tooLarge = QStringLiteral("文件太大，按文本分割的文件不能超过%1 MB。").arg(MaxSourceBytes >> 20);
        const qint64 size = sourceFile.size();
        if (size > MaxSourceBytes)
            return fail(tooLarge);
        // Mapped, the source costs no copy; what cannot be mapped is read.
        const char *all = size > 0 ? reinterpret_cast<const char *>(sourceFile.map(0, size)) : nullptr;
        qint64 allSize = all ? size : 0;
        if (!all) {
            m_readBytes = sourceFile.readAll();
            if (sourceFile.error() != QFileDevice::NoError)
                return fail(QStringLiteral("读取文件失败：%1（%2）")
                                .arg(nativeSeparators(config.File), sourceFile.errorString()));
            if (m_readBytes.size() > MaxSourceBytes)
                return fail(tooLarge);
            all = m_readBytes.constData();
            allSize = m_readBytes.size();
        }
        if (allSize == 0)
            return 1;

        if (detectEncoding(m_encoding, QByteArray::fromRawData(all, int(allSize)), kDetectionLimit) != 0)
            return fail(QStringLiteral("无法检测文件的字符编码。"));
        QString problem;
        m_textEncoding = TextEncoding::forSource(m_encoding, &problem);
        if (!m_textEncoding.isValid())
            return fail(problem + QStringLiteral("。"));

        const qint64 skip = qMin<qint64>(m_textEncoding.bomLength(), allSize);
        m_bytes = all + skip;
        m_byteCount = allSize - skip;
        StrictDecoder decoder(m_textEncoding.codec());
        // The regular expression needs the text; the other ways take checked UTF-8 as it is.
        m_utf8Bytes = decoder.isUtf8() && config.SplitWay != 5;
        if (m_utf8Bytes)
            decoder.check(m_bytes, m_byteCount);
        else
            decoder.decode(m_bytes, m_byteCount, text);
        if (!decoder.finish()) {
            text.clear();
            return fail(decoder.faultText() + QStringLiteral("；为免损坏文字，没有分割。"));
        }
        pos = 0;
        textLength = m_utf8Bytes ? qint32(m_byteCount) : text.size();
        return textLength > 0 ? 0 : 1;
    } catch (const std::bad_alloc &) {
        text.clear();
        return fail(QStringLiteral("内存不足，无法读入整个文件。"));
    }
}

bool TextSplitter::checkEncodable(const QString &piece, const QString &what)
{
    if (m_textEncoding.codec()->canEncode(piece))
        return true;
    fail(QStringLiteral("%1的文字中有%2编码无法保存的字符。").arg(what, m_textEncoding.name()));
    return false;
}

qint32 TextSplitter::split()
{
    if (checkOptions() != 0)
        return -1;
    if (config.PartHeadAddText && !checkEncodable(config.PartHeadText, QStringLiteral("每块头添加")))
        return -1;
    if (config.PartTailAddText && !checkEncodable(config.PartTailText, QStringLiteral("每块尾添加")))
        return -1;
    try {
        switch (config.SplitWay) {
        case 1:
            return splitByPartCount();
        case 2:
            return splitBySize();
        case 3:
            return splitByLines();
        case 4:
            return splitByString();
        case 5:
            return splitByRegex();
        default:
            return fail(QStringLiteral("未知的分割方式（%1）。").arg(config.SplitWay));
        }
    } catch (const std::bad_alloc &) {
        return fail(QStringLiteral("内存不足，分割没有完成。"));
    }
}

qint32 TextSplitter::splitByPartCount()
{
    // The length in 16-bit units, also when the ways work on UTF-8 bytes.
    qint64 units = textLength;
    if (m_utf8Bytes) {
        units = 0;
        for (qint64 i = 0; i < m_byteCount; ++i) {
            const uchar b = uchar(m_bytes[i]);
            units += (b & 0xC0) != 0x80 ? (b >= 0xF0 ? 2 : 1) : 0;
        }
    }
    m_charsPerPart = partCount(units, qMax(1, config.PartNum));
    return split(Writer::Chars);
}

qint32 TextSplitter::splitBySize()
{
    return split(Writer::Chars);
}

qint32 TextSplitter::splitByLines()
{
    return split(Writer::Lines);
}

qint32 TextSplitter::splitByString()
{
    return split(Writer::String);
}

qint32 TextSplitter::splitByRegex()
{
    if (m_utf8Bytes) {
        // Loaded for another way: the expression needs the text itself.
        text = QString::fromUtf8(m_bytes, int(m_byteCount));
        textLength = text.size();
        m_utf8Bytes = false;
    }
    if (hasLoneSurrogate(text))
        return fail(QStringLiteral("文件中有不成对的代理字符，不能按正则表达式分割。"));
    if (!planRegex())
        return -1;
    return split(Writer::Regex);
}

qint32 TextSplitter::split(Writer writer)
{
    if (m_utf8Bytes) {
        const QString &sep = config.SeparateString;
        const Utf8Span span{reinterpret_cast<const uchar *>(m_bytes), textLength, sep.toUtf8(),
                            !hasLoneSurrogate(sep)};
        return runParts(span, writer);
    }
    const bool fromUtf8 = m_bytes && m_textEncoding.codec()->mibEnum() == 106;
    return runParts(Utf16Span{text, config.SeparateString, fromUtf8 ? reinterpret_cast<const uchar *>(m_bytes) : nullptr},
                    writer);
}

bool TextSplitter::planRegex()
{
    m_regex = QRegularExpression(config.SeparateRegex);
    m_regex.optimize();
    // Every match is looked at before the first part is written, so that one
    // that is empty (and would never move the split on) refuses the file; the
    // parts then search again as they go. The text was checked for lone
    // surrogates, so PCRE need not check it again at every search.
    qint32 from = 0;
    while (from <= textLength) {
        const QRegularExpressionMatch m = m_regex.match(text, from, QRegularExpression::NormalMatch,
                                                        QRegularExpression::DontCheckSubjectStringMatchOption);
        if (!m.hasMatch())
            break;
        if (m.capturedLength() == 0) {
            fail(QStringLiteral("正则表达式在第%1个字符处匹配到空文本，不能用来分割。").arg(m.capturedStart() + 1));
            return false;
        }
        from = m.capturedEnd();
    }
    return true;
}

void TextSplitter::closeSource()
{
    sourceFile.close(); // unmaps the source too
    m_bytes = nullptr;
    m_byteCount = 0;
    m_readBytes.clear();
    text.clear();
    text.squeeze();
}

bool TextSplitter::openPart(qint32 n)
{
    partFile.reset();
    partPath = joinPath(config.Path, makeIndexedFileName(config.File, n));
    const QString refused = m_outputGuard ? m_outputGuard->admit(partPath) : QString();
    if (!refused.isEmpty()) {
        fail(QStringLiteral("无法创建文件：%1（%2）").arg(nativeSeparators(partPath), refused));
        return false;
    }
    partFile = std::make_unique<TextOutput>();
    if (!partFile->open(partPath, m_textEncoding.codec(), m_textEncoding.partsHaveBom())) {
        fail(QStringLiteral("无法创建文件：%1（%2）").arg(nativeSeparators(partPath), partFile->errorString()));
        return false;
    }
    return true;
}

template<typename Span>
qint32 TextSplitter::runParts(const Span &span, Writer writer)
{
    for (qint32 n = 1; pos < textLength; ++n) {
        if (!openPart(n))
            return -1;
        const qint32 before = pos;
        qint32 written = -1;
        switch (writer) {
        case Writer::Chars:
            written = writeChars(span, m_charsPerPart, config.PartExpandLineEnd);
            break;
        case Writer::Lines:
            written = writeLines(span, config.PartLine, config.IgnoreEmptyLine);
            break;
        case Writer::String:
            written = writeUntilString(span, n, config.SeparateStringPlace);
            break;
        case Writer::Regex:
            written = writeUntilRegex(span, n, config.SeparateStringPlace);
            break;
        }
        if (written < 0 || (config.PartTailAddText && !partFile->write(config.PartTailText)))
            return fail(QStringLiteral("写入文件失败：%1（%2）").arg(nativeSeparators(partPath), partFile->errorString()));
        if (!partFile->commit())
            return fail(QStringLiteral("保存文件失败：%1（%2）").arg(nativeSeparators(partPath), partFile->errorString()));
        partFile.reset();
        m_partPaths << partPath;
        // Only the first part of a split at separators may take no text (a
        // separator at the very start); any other would repeat for ever.
        if (pos == before && n > 1)
            return fail(QStringLiteral("分割没有进展，已停止。"));
    }
    return 0;
}

bool TextSplitter::writeHead()
{
    return !config.PartHeadAddText || partFile->write(config.PartHeadText);
}

template<typename Span>
qint32 TextSplitter::writeChars(const Span &span, qint64 c, bool extend)
{
    if (!writeHead())
        return -1;
    const qint32 start = pos;
    pos = span.advance(pos, c);
    if (pos < textLength && extend) {
        // A line end among the last two characters written ends the part as it is.
        const qint32 e = lineEndIn(span, span.backTwoUnits(pos));
        if (e >= pos)
            pos = e + 1;
        else if (e < 0 && span.moreThanTwoUnits(pos))
            pos = textLength;
    }
    if (!span.write(*partFile, start, pos - start))
        return -1;
    return pos - start;
}

template<typename Span>
qint32 TextSplitter::writeLines(const Span &span, qint32 m, bool merge)
{
    if (!writeHead())
        return -1;
    const qint32 start = pos;
    for (qint32 i = 0; i < m && pos < textLength; ++i) {
        qint32 j = span.nextBreak(pos);
        if (j == textLength) {
            pos = textLength;
            break;
        }
        if (merge) {
            while (j < textLength && isLineBreak(span.at(j)))
                ++j;
            pos = j;
            if (j == textLength)
                break;
        } else if (span.at(j) == '\r' && j + 1 < textLength && span.at(j + 1) == '\n') {
            pos = j + 2;
        } else {
            pos = j + 1;
        }
    }
    if (!span.write(*partFile, start, pos - start))
        return -1;
    return pos - start;
}

template<typename Span>
qint32 TextSplitter::writeUntilString(const Span &span, qint32 n, qint32 place)
{
    if (!writeHead())
        return -1;
    const qint32 start = pos;
    const qint32 sepLength = span.separatorLength();
    // From the second part on, the previous part ended just before a separator.
    if (n >= 2 && (place == 1 || place == 2)) {
        if (place == 1 && !span.write(*partFile, pos, sepLength))
            return -1;
        pos += sepLength;
    }
    const qint32 at = span.find(pos);
    qint32 piece = 0;
    if (at < 0)
        piece = textLength - pos;
    else if (place == 0)
        piece = at + sepLength - pos;
    else if (place == 1 || place == 2)
        piece = at - pos;
    if (!span.write(*partFile, pos, piece))
        return -1;
    pos += piece;
    return pos - start;
}

template<typename Span>
qint32 TextSplitter::writeUntilRegex(const Span &span, qint32 n, qint32 place)
{
    if (!writeHead())
        return -1;
    const qint32 start = pos;
    // From the second part on, the previous part ended just before the match
    // it found, which this part takes over (place 1) or drops (place 2).
    if (n >= 2 && (place == 1 || place == 2)) {
        if (place == 1 && !span.write(*partFile, pos, lastMatchLength))
            return -1;
        pos += lastMatchLength;
    }
    qint32 at = -1;
    const QRegularExpressionMatch m = m_regex.match(text, pos, QRegularExpression::NormalMatch,
                                                    QRegularExpression::DontCheckSubjectStringMatchOption);
    if (m.hasMatch()) {
        at = m.capturedStart();
        lastMatchLength = m.capturedLength();
    }
    qint32 piece = textLength - pos;
    if (at >= 0) {
        lastMatch = text.mid(at, lastMatchLength);
        piece = (place == 0 ? at + lastMatchLength : at) - pos;
    }
    if (!span.write(*partFile, pos, piece))
        return -1;
    pos += piece;
    return pos - start;
}

qint32 TextSplitter::findLineEnd(const QString &text, qint32 start)
{
    return lineEndIn(Utf16Span{text, QString()}, start);
}
