#include "tools/text/textsplitter.h"

#include "tools/file/partnames.h"
#include "tools/text/partprewriter.h"
#include "tools/text/sourcewindow.h"
#include "tools/text/strictdecoder.h"
#include "tools/text/textregex.h"
#include "util/fullio.h"
#include "util/pathutil.h"
#include "util/sourcefile.h"

#include <QDir>
#include <QTextCodec>

#include <cerrno>
#include <cstring>
#ifdef __SSE2__
#include <emmintrin.h>
#endif
#include <new>
#include <string>
#include <type_traits>
#include <unistd.h>

namespace {

// The bytes from p through the *lines-th LF among the first size, or
// through the last LF there when there are fewer; *lines loses the LFs
// passed. 0 when there is none.
qint32 afterLineFeeds(const uchar *p, qint32 size, qint32 *lines)
{
    qint32 need = *lines;
    qint32 after = 0;
    qint32 i = 0;
#ifdef __SSE2__
    const __m128i lf = _mm_set1_epi8('\n');
    for (; i + 16 <= size; i += 16) {
        unsigned mask = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i *>(p + i)), lf)));
        if (!mask)
            continue;
        const int found = __builtin_popcount(mask);
        if (found >= need) {
            while (--need > 0)
                mask &= mask - 1;
            *lines = 0;
            return i + __builtin_ctz(mask) + 1;
        }
        need -= found;
        after = i + 32 - __builtin_clz(mask);
    }
#endif
    for (; i < size; ++i) {
        if (p[i] != '\n')
            continue;
        after = i + 1;
        if (--need == 0)
            break;
    }
    *lines = need;
    return after;
}

// The source as code units of one kind: the bytes of checked UTF-8
// (uchar) or decoded text (ushort). Positions are indexes of units; a count
// of characters counts 16-bit units (two for a character beyond the Basic
// Multilingual Plane) whatever the units are, so both kinds cut alike.
// UTF-8 units are in memory whole (units) or read slice by slice (window).
template<typename Unit>
struct TextSpan
{
    static constexpr bool isUtf8 = std::is_same<Unit, uchar>::value;

    const Unit *units;
    qint32 length;
    // The separator string in the same units; none when it cannot occur.
    std::basic_string<Unit> separator;
    bool separatorFound;
    SourceWindow *window = nullptr;
    // What nextCr last found: no CR in [crFrom, crAt), or none in
    // [crFrom, crEnd) when crAt is -1.
    mutable qint32 crFrom = 1;
    mutable qint32 crEnd = 0;
    mutable qint32 crAt = -1;

    qint32 size() const { return length; }
    // Unit i and those after it in memory: at least the smaller of want and the rest.
    const Unit *run(qint32 i, qint32 want, qint32 &available) const
    {
        if constexpr (isUtf8) {
            if (window)
                return window->at(i, want, available);
        }
        available = length - i;
        return units + i;
    }
    ushort at(qint32 i) const
    {
        qint32 available = 0;
        return *run(i, 1, available);
    }

    // Units of the character at i and the 16-bit units it counts for.
    int step(qint32 i, int &weight) const
    {
        const uint u = at(i);
        if (isUtf8) {
            weight = u >= 0xF0 ? 2 : 1;
            return u < 0x80 ? 1 : u < 0xE0 ? 2 : u < 0xF0 ? 3 : 4;
        }
        const bool pair = QChar::isHighSurrogate(u) && i + 1 < length && QChar::isLowSurrogate(at(i + 1));
        weight = pair ? 2 : 1;
        return weight;
    }
    // Whether the unit at i begins a character.
    bool startsCharacter(qint32 i) const
    {
        if (isUtf8)
            return (at(i) & 0xC0) != 0x80;
        return !(QChar::isLowSurrogate(at(i)) && i > 0 && QChar::isHighSurrogate(at(i - 1)));
    }

    // The end of c 16-bit units from `from`; never inside a character.
    qint32 advance(qint32 from, qint64 c) const
    {
        if (c >= qint64(length) * 2)
            return length;
        if (!isUtf8) {
            if (c >= length - from)
                return length;
            qint32 k = from + qint32(c);
            if (k > from && QChar::isHighSurrogate(units[k - 1]) && QChar::isLowSurrogate(units[k]))
                ++k;
            return k;
        }
        // Byte by byte: the end is the first character start once c are counted.
        qint64 counted = 0;
        qint32 i = from;
        while (i < length) {
            qint32 available = 0;
            const Unit *p = run(i, 1, available);
            for (const Unit *end = p + available; p < end; ++p, ++i) {
                const uint u = *p;
                if ((u & 0xC0) != 0x80) {
                    if (counted >= c)
                        return i;
                    counted += u >= 0xF0 ? 2 : 1;
                }
            }
        }
        return length;
    }
    // The start of the character that holds the second 16-bit unit before `at`.
    qint32 backTwoUnits(qint32 at) const
    {
        qint32 i = at;
        int counted = 0;
        int weight = 0;
        while (i > 0 && counted < 2) {
            do
                --i;
            while (i > 0 && !startsCharacter(i));
            step(i, weight);
            counted += weight;
        }
        return i;
    }
    bool moreThanTwoUnits(qint32 from) const
    {
        qint64 counted = 0;
        int weight = 0;
        for (qint32 i = from; i < length && counted <= 2;) {
            i += step(i, weight);
            counted += weight;
        }
        return counted > 2;
    }
    // The first CR or LF at or after from, or the size.
    qint32 nextBreak(qint32 from) const
    {
        if (from >= length)
            return length;
        if (isUtf8) {
            while (from < length) {
                qint32 available = 0;
                const auto *bytes = reinterpret_cast<const char *>(run(from, 1, available));
                const auto *lf = static_cast<const char *>(std::memchr(bytes, '\n', size_t(available)));
                const qint32 before = lf ? qint32(lf - bytes) : available;
                const qint32 cr = nextCr(from, bytes, available);
                if (cr >= 0 && cr < from + before)
                    return cr;
                if (lf)
                    return from + before;
                from += available;
            }
            return length;
        }
        while (from < length && units[from] != '\n' && units[from] != '\r')
            ++from;
        return from;
    }
    // The first CR at or after from, or -1 when none is among the
    // available bytes there. Searched once for all the bytes in memory, not
    // once a line: most text has none.
    qint32 nextCr(qint32 from, const char *bytes, qint32 available) const
    {
        const qint32 end = from + available;
        const bool known = from >= crFrom && (crAt >= 0 ? from <= crAt : end <= crEnd);
        if (!known) {
            const auto *cr = static_cast<const char *>(std::memchr(bytes, '\r', size_t(available)));
            crFrom = from;
            crEnd = end;
            crAt = cr ? from + qint32(cr - bytes) : -1;
        }
        return crAt;
    }
    // Moves from past up to *lines whole lines that end in LF alone,
    // counting them off *lines; stops before a CR, and before a line whose
    // end is not among the bytes in memory. UTF-8 units only.
    qint32 skipLfLines(qint32 from, qint32 *lines) const
    {
        while (*lines > 0 && from < length) {
            qint32 available = 0;
            const auto *bytes = reinterpret_cast<const char *>(run(from, 1, available));
            const qint32 cr = nextCr(from, bytes, available);
            const qint32 limit = cr >= 0 && cr < from + available ? cr - from : available;
            const qint32 after = afterLineFeeds(reinterpret_cast<const uchar *>(bytes), limit, lines);
            if (after == 0)
                break;
            from += after;
        }
        return from;
    }
    qint32 separatorLength() const { return qint32(separator.size()); }
    // The first separator at or after from, or -1.
    qint32 find(qint32 from) const
    {
        if (!separatorFound || from > length)
            return -1;
        if (isUtf8) {
            // Slice by slice, each overlapping the last by all but one unit of the separator.
            const qint32 n = separatorLength();
            for (;;) {
                qint32 available = 0;
                const Unit *p = run(from, n, available);
                const void *hit = memmem(p, size_t(available), separator.data(), separator.size());
                if (hit)
                    return from + qint32(static_cast<const Unit *>(hit) - p);
                if (available < n || from + available >= length)
                    return -1;
                from += available - (n - 1);
            }
        }
        const QStringView text(reinterpret_cast<const QChar *>(units), length);
        const QStringView sep(reinterpret_cast<const QChar *>(separator.data()), qsizetype(separator.size()));
        return qint32(text.indexOf(sep, from, Qt::CaseSensitive));
    }
};

template<typename Unit>
qint32 lineEndIn(const TextSpan<Unit> &span, qint32 start)
{
    if (start < 0 || start >= span.size())
        return -1;
    const qint32 i = span.nextBreak(start);
    if (i == span.size())
        return -1;
    if (span.at(i) == '\r')
        return (i + 1 < span.size() && span.at(i + 1) == '\n') ? i + 1 : i;
    return i;
}

// Bytes a streamed source is read in: a sample of at least what detection looks at.
constexpr qint32 kSliceBytes = qint32(1) << 20;
static_assert(kSliceBytes >= kDetectionLimit, "a slice holds the detection sample");

// Parts written ahead of the cutting, each holding a file open until the
// split commits it: few enough for any limit on open files.
constexpr int kPrewrittenParts = 64;

bool isLineBreak(ushort c)
{
    return c == '\n' || c == '\r';
}

TextSpan<ushort> utf16Span(const QString &text, const QString &separator)
{
    return TextSpan<ushort>{text.utf16(), text.size(),
                            std::basic_string<ushort>(separator.utf16(), size_t(separator.size())), true};
}

} // namespace

TextSplitter::TextSplitter(const CfgTextSplit &config)
    : config(config)
{
}

TextSplitter::~TextSplitter()
{
    // Its thread may be writing a part; it goes before what the parts use.
    m_prewriter.reset();
}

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
        TextRegex re;
        if (!re.compile(config.SeparateRegex, TextRegex::Units::Utf16))
            return fail(QStringLiteral("正则表达式有误（第%1个字符）：%2").arg(re.errorOffset() + 1).arg(re.errorString()));
        qint64 start = 0;
        qint64 end = 0;
        if (re.find(nullptr, 0, 0, start, end) == TextRegex::Found::Match)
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
        if (config.SplitWay != 5 && size > 0) {
            // Detected from a sample; if it is UTF-8, checked slice by slice.
            QByteArray sample(int(qMin<qint64>(size, kSliceBytes)), Qt::Uninitialized);
            if (!readFullyAt(sourceFile.handle(), sample.data(), sample.size(), 0))
                return fail(QStringLiteral("读取文件失败：%1（%2）").arg(nativeSeparators(config.File), qt_error_string(errno)));
            QString problem;
            m_textEncoding = TextEncoding::detect(m_encoding, sample, false, &problem);
            if (!m_textEncoding.isValid())
                return fail(problem + QStringLiteral("。"));
            // Split by a count of parts, it is checked now, for its length;
            // else while the cuts are planned.
            if (m_textEncoding.codec()->mibEnum() == 106 && config.SplitWay != 1)
                return streamed(size, 0);
            if (m_textEncoding.codec()->mibEnum() == 106) {
                bool notUtf8 = false;
                const qint32 r = checkSlices(size, notUtf8);
                if (r != 0 || !notUtf8)
                    return r;
            }
        }
        return loadWhole(size);
    } catch (const std::bad_alloc &) {
        text.clear();
        return fail(QStringLiteral("内存不足，无法读入整个文件。"));
    }
}

// The source read or mapped whole.
qint32 TextSplitter::loadWhole(qint64 size)
{
    const QString tooLarge = QStringLiteral("文件太大，按文本分割的文件不能超过%1 MB。").arg(MaxSourceBytes >> 20);
    // Mapped, the source costs no copy; what cannot be mapped is read.
    const char *all = size > 0 ? reinterpret_cast<const char *>(sourceFile.map(0, size)) : nullptr;
    qint64 allSize = all ? size : 0;
    m_mapped = all != nullptr;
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

    const QByteArray allBytes = QByteArray::fromRawData(all, int(allSize));
    QString problem;
    m_textEncoding = TextEncoding::detect(m_encoding, allBytes, false, &problem);
    if (!m_textEncoding.isValid())
        return fail(problem + QStringLiteral("。"));

    for (;;) {
        const qint64 skip = qMin<qint64>(m_textEncoding.bomLength(), allSize);
        m_bytes = all + skip;
        m_bytesOffset = skip;
        m_byteCount = allSize - skip;
        StrictDecoder decoder(m_textEncoding.codec());
        m_utf8Bytes = decoder.isUtf8();
        if (m_utf8Bytes)
            decoder.check(m_bytes, m_byteCount);
        else
            decoder.decode(m_bytes, m_byteCount, text);
        if (decoder.finish())
            break;
        text.clear();
        // Taken for UTF-8 from its start only: what uchardet names it then.
        if (m_textEncoding.utf8ByContent()) {
            if (detectCharset(allBytes, m_encoding.charset, kDetectionLimit) != 0)
                return fail(QStringLiteral("无法检测文件的字符编码。"));
            m_textEncoding = TextEncoding::forSource(m_encoding, &problem);
            if (!m_textEncoding.isValid())
                return fail(problem + QStringLiteral("。"));
            if (m_textEncoding.codec()->mibEnum() != 106)
                continue;
        }
        return fail(decoder.faultText() + QStringLiteral("；为免损坏文字，没有分割。"));
    }
    pos = 0;
    textLength = m_utf8Bytes ? qint32(m_byteCount) : text.size();
    return textLength > 0 ? 0 : 1;
}

// Checks a UTF-8 source slice by slice, keeping none of it. notUtf8 when it
// was taken for UTF-8 from its start only and is not: it is then read whole,
// in what uchardet names it.
qint32 TextSplitter::checkSlices(qint64 size, bool &notUtf8)
{
    const qint64 skip = qMin<qint64>(m_textEncoding.bomLength(), size);
    StrictDecoder decoder(m_textEncoding.codec());
    QByteArray slice(int(qMin<qint64>(size, kSliceBytes)), Qt::Uninitialized);
    const bool countUnits = config.SplitWay == 1;
    qint64 units = 0;
    for (qint64 at = skip; at < size;) {
        const int n = int(qMin<qint64>(slice.size(), size - at));
        if (!readFullyAt(sourceFile.handle(), slice.data(), n, at))
            return fail(QStringLiteral("读取文件失败：%1（%2）").arg(nativeSeparators(config.File), qt_error_string(errno)));
        if (!decoder.check(slice.constData(), n))
            break;
        if (countUnits) {
            // 16-bit units: one per character, two beyond the Basic Multilingual Plane.
            const auto *p = reinterpret_cast<const uchar *>(slice.constData());
            for (int i = 0; i < n; ++i)
                units += int((p[i] & 0xC0) != 0x80) + int(p[i] >= 0xF0);
        }
        at += n;
    }
    if (!decoder.finish()) {
        if (m_textEncoding.utf8ByContent()) {
            notUtf8 = true;
            return 0;
        }
        return fail(decoder.faultText() + QStringLiteral("；为免损坏文字，没有分割。"));
    }
    m_checked = true;
    return streamed(size, units);
}

qint32 TextSplitter::streamed(qint64 size, qint64 utf16Units)
{
    m_streamed = true;
    m_utf8Bytes = true;
    m_bytesOffset = qMin<qint64>(m_textEncoding.bomLength(), size);
    m_byteCount = size - m_bytesOffset;
    m_utf16Units = utf16Units;
    pos = 0;
    textLength = qint32(m_byteCount);
    return textLength > 0 ? 0 : 1;
}

bool TextSplitter::checkEncodable(const QString &piece, const QString &what)
{
    if (!hasLoneSurrogate(piece) && m_textEncoding.codec()->canEncode(piece))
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
    qint64 units = m_streamed ? m_utf16Units : textLength;
    if (m_utf8Bytes && !m_streamed) {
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
    m_regex = std::make_unique<TextRegex>();
    if (!m_regex->compile(config.SeparateRegex, m_utf8Bytes ? TextRegex::Units::Utf8 : TextRegex::Units::Utf16))
        return fail(QStringLiteral("正则表达式有误：%1").arg(m_regex->errorString()));
    return split(Writer::Regex);
}

qint32 TextSplitter::split(Writer writer)
{
    const qint32 r = planAndWrite(writer);
    m_prewriter.reset();
    return r;
}

qint32 TextSplitter::planAndWrite(Writer writer)
{
    const QString &sep = config.SeparateString;
    if (m_utf8Bytes) {
        const QByteArray sepBytes = sep.toUtf8();
        // A separator with a lone surrogate is never in UTF-8 text.
        TextSpan<uchar> span{reinterpret_cast<const uchar *>(m_bytes), textLength,
                             std::basic_string<uchar>(reinterpret_cast<const uchar *>(sepBytes.constData()),
                                                      size_t(sepBytes.size())),
                             !hasLoneSurrogate(sep)};
        qint32 planned = 0;
        if (m_streamed) {
            // Read slice by slice, checked as it comes unless it was before;
            // only the cuts are kept.
            StrictDecoder checker(m_textEncoding.codec());
            SourceWindow window(sourceFile.handle(), m_bytesOffset, textLength, kSliceBytes,
                                m_checked ? nullptr : &checker);
            span.window = &window;
            if (pieceSource() >= 0)
                m_prewriter = std::make_unique<PartPrewriter>(kPrewrittenParts);
            try {
                planned = planParts(span, writer);
                window.readToEnd();
            } catch (const SourceWindow::ReadError &e) {
                m_prewriter.reset();
                m_cuts.clear();
                return fail(QStringLiteral("读取文件失败：%1（%2）").arg(nativeSeparators(config.File), qt_error_string(e.error)));
            } catch (const SourceWindow::CheckFault &) {
                m_prewriter.reset();
                m_cuts.clear();
                m_error.clear();
                if (!m_textEncoding.utf8ByContent())
                    return fail(checker.faultText() + QStringLiteral("；为免损坏文字，没有分割。"));
                // Taken for UTF-8 from its start only: read whole, as what uchardet names it.
                m_streamed = false;
                const qint32 loaded = loadWhole(m_bytesOffset + m_byteCount);
                return loaded != 0 ? qMin(loaded, 0) : planAndWrite(writer);
            }
        } else {
            if (pieceSource() >= 0)
                m_prewriter = std::make_unique<PartPrewriter>(kPrewrittenParts);
            planned = planParts(span, writer);
        }
        return planned != 0 ? planned : writeParts(span);
    }
    const TextSpan<ushort> span = utf16Span(text, sep);
    const qint32 planned = planParts(span, writer);
    return planned != 0 ? planned : writeParts(span);
}

void TextSplitter::closeSource()
{
    m_prewriter.reset();
    sourceFile.close(); // unmaps the source too
    m_bytes = nullptr;
    m_byteCount = 0;
    m_mapped = false;
    m_streamed = false;
    m_checked = false;
    m_readBytes.clear();
    text.clear();
    text.squeeze();
    m_cuts.clear();
}

QString TextSplitter::openPart(qint32 n)
{
    partFile.reset();
    partPath = nativeJoinPath(config.Path, makeIndexedFileName(config.File, n));
    partFile = std::make_unique<TextOutput>();
    if (!partFile->open(*m_output, partPath, m_textEncoding.codec(), m_textEncoding.partsHaveBom()))
        return QStringLiteral("%1（%2）").arg(nativeSeparators(partPath), partFile->errorString());
    return QString();
}

// Every cut is made before anything is written: a split that would end in
// too many parts, or whose expression the engine cannot finish, is refused whole.
template<typename Span>
qint32 TextSplitter::planParts(const Span &span, Writer writer)
{
    m_cuts.clear();
    pos = 0;
    lastMatchLength = 0;
    for (qint32 n = 1; pos < textLength; ++n) {
        // The byte-level split's bound: more parts are a typing slip.
        if (n > MaxPartCount) {
            m_cuts.clear();
            return fail(QStringLiteral("分块数量超过上限%1，没有分割，请加大分块大小。").arg(MaxPartCount));
        }
        const qint32 before = pos;
        Cut cut{pos, pos};
        bool ok = false;
        switch (writer) {
        case Writer::Chars:
            ok = cutChars(span, m_charsPerPart, config.PartExpandLineEnd, cut);
            break;
        case Writer::Lines:
            ok = cutLines(span, config.PartLine, config.IgnoreEmptyLine, cut);
            break;
        case Writer::String:
            ok = cutUntilString(span, n, config.SeparateStringPlace, cut);
            break;
        case Writer::Regex:
            ok = cutUntilRegex(span, n, config.SeparateStringPlace, cut);
            break;
        }
        if (!ok) {
            m_cuts.clear();
            return -1;
        }
        m_cuts.append(cut);
        // Only the first part of a split at separators may take no text (a
        // separator at the very start); any other would repeat for ever.
        if (pos == before && n > 1) {
            m_cuts.clear();
            return fail(QStringLiteral("分割没有进展，已停止。"));
        }
        if (m_prewriter && m_prewriter->hasRoom())
            prewrite(n, cut);
    }
    return 0;
}

int TextSplitter::pieceSource() const
{
    return m_utf8Bytes && (m_mapped || m_streamed) ? sourceFile.handle() : -1;
}

void TextSplitter::prewrite(qint32 n, Cut cut)
{
    // A part that cannot be opened is left to the writing, which says why.
    if (!openPart(n).isEmpty()) {
        partFile.reset();
        return;
    }
    const int sourceFd = pieceSource();
    m_prewriter->start(n - 1, partPath, std::move(partFile),
                       [this, cut, sourceFd](TextOutput &out) { return writePiece(out, cut, sourceFd); });
}

bool TextSplitter::writePiece(TextOutput &out, Cut cut, int sourceFd)
{
    // Runs on the prewriter's thread too: it reads only what stays as it is
    // while a split runs (the options, the source and its bytes or text).
    const qint32 length = cut.end - cut.begin;
    bool written = !config.PartHeadAddText || out.write(config.PartHeadText);
    if (written && length > 0) {
        if (!m_utf8Bytes)
            written = out.write(QStringView(text).mid(cut.begin, length));
        else if (sourceFd >= 0)
            written = out.copyRange(sourceFd, m_bytesOffset + cut.begin, length);
        else
            written = out.writeRaw(m_bytes + cut.begin, length);
    }
    if (written && config.PartTailAddText)
        written = out.write(config.PartTailText);
    return written;
}

template<typename Span>
qint32 TextSplitter::writeParts(const Span &)
{
    // UTF-8 pieces go from the source file to the part as they stand.
    const int sourceFd = pieceSource();
    if (m_prewriter)
        m_prewriter->wait();
    // A part that fails leaves its number unused; the next keeps its own.
    QStringList failures;
    for (qint32 i = 0; i < m_cuts.size(); ++i) {
        if (m_stopFlag.stopRequested()) {
            partFile.reset();
            m_error = stoppedText(m_cuts.size());
            return 1;
        }
        const qint32 n = i + 1;
        bool written = false;
        partFile = m_prewriter ? m_prewriter->take(i, &written, &partPath) : nullptr;
        if (!partFile) {
            const QString refused = openPart(n);
            if (!refused.isEmpty()) {
                failures << refused;
                continue;
            }
            written = writePiece(*partFile, m_cuts.at(i), sourceFd);
        }
        if (written)
            written = partFile->commit();
        if (!written) {
            failures << QStringLiteral("%1（%2）").arg(nativeSeparators(partPath), partFile->errorString());
            partFile.reset();
            continue;
        }
        partFile.reset();
        m_partPaths << partPath;
    }
    if (failures.isEmpty())
        return 0;
    const qint32 count = failures.size();
    if (count > 10) {
        failures = failures.mid(0, 10);
        failures << QStringLiteral("等");
    }
    return fail(QStringLiteral("有%1个分块没有写出：%2").arg(count).arg(failures.join(QStringLiteral("；"))));
}

QString TextSplitter::stoppedText(qint32 planned) const
{
    QStringList names;
    for (const QString &path : m_partPaths)
        names << nativeFileNameOf(path);
    if (names.size() > 2)
        names = QStringList{names.first(), QStringLiteral("…"), names.last()};
    const QString written = names.isEmpty() ? QStringLiteral("没有写出分块")
                                            : QStringLiteral("已写出%1个分块：%2").arg(m_partPaths.size()).arg(names.join(QStringLiteral("、")));
    return QStringLiteral("分割中止，共%1个分块，%2，其余没有写出。").arg(planned).arg(written);
}

template<typename Span>
bool TextSplitter::cutChars(const Span &span, qint64 c, bool extend, Cut &cut)
{
    pos = span.advance(pos, c);
    if (pos < textLength && extend) {
        // A line end among the last two characters written ends the part as it is.
        const qint32 e = lineEndIn(span, span.backTwoUnits(pos));
        if (e >= pos)
            pos = e + 1;
        else if (e < 0 && span.moreThanTwoUnits(pos))
            pos = textLength;
    }
    cut.end = pos;
    return true;
}

template<typename Span>
bool TextSplitter::cutLines(const Span &span, qint32 m, bool merge, Cut &cut)
{
    for (qint32 left = m; left > 0 && pos < textLength; --left) {
        if constexpr (Span::isUtf8) {
            // Lines that end in LF alone are counted off in bulk.
            if (!merge) {
                pos = span.skipLfLines(pos, &left);
                if (left == 0 || pos >= textLength)
                    break;
            }
        }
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
    cut.end = pos;
    return true;
}

template<typename Span>
bool TextSplitter::cutUntilString(const Span &span, qint32 n, qint32 place, Cut &cut)
{
    const qint32 sepLength = span.separatorLength();
    // From the second part on, the previous part ended just before a
    // separator, which this part begins with (place 1) or drops (place 2).
    if (n >= 2 && (place == 1 || place == 2)) {
        pos = qMin(pos + sepLength, textLength);
        if (place == 2)
            cut.begin = pos;
    }
    const qint32 at = span.find(pos);
    qint32 piece = 0;
    if (at < 0)
        piece = textLength - pos;
    else if (place == 0)
        piece = at + sepLength - pos;
    else if (place == 1 || place == 2)
        piece = at - pos;
    pos += piece;
    cut.end = pos;
    return true;
}

template<typename Span>
bool TextSplitter::cutUntilRegex(const Span &span, qint32 n, qint32 place, Cut &cut)
{
    // From the second part on, the previous part ended just before the match
    // it found, which this part takes over (place 1) or drops (place 2).
    if (n >= 2 && (place == 1 || place == 2)) {
        pos = qMin(pos + lastMatchLength, textLength);
        if (place == 2)
            cut.begin = pos;
    }
    qint64 start = 0;
    qint64 end = 0;
    const TextRegex::Found found = m_regex->find(span.units, textLength, pos, start, end);
    if (found == TextRegex::Found::Failed) {
        fail(QStringLiteral("正则表达式无法在文件中完成匹配（%1），请改用更简单的正则表达式；没有分割。")
                 .arg(m_regex->errorString()));
        return false;
    }
    qint32 piece = textLength - pos;
    if (found == TextRegex::Found::Match) {
        lastMatchLength = qint32(qMax<qint64>(0, end - start));
        // A match that takes no text would never move the split on.
        if (lastMatchLength == 0) {
            const qint32 at = Span::isUtf8 ? QString::fromUtf8(m_bytes, int(start)).size() : qint32(start);
            fail(QStringLiteral("正则表达式在第%1个字符处匹配到空文本，不能用来分割。").arg(at + 1));
            return false;
        }
        piece = (place == 0 ? qint32(end) : qint32(start)) - pos;
    }
    pos += piece;
    cut.end = pos;
    return true;
}

qint32 TextSplitter::findLineEnd(const QString &text, qint32 start)
{
    return lineEndIn(utf16Span(text, QString()), start);
}
