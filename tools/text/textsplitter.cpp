#include "tools/text/textsplitter.h"

#include "tools/file/partnames.h"
#include "tools/text/strictdecoder.h"
#include "util/pathutil.h"

#include <QDir>
#include <QTextCodec>

#include <new>

namespace {

// Matches kept from the check of a regular expression; beyond this many the
// split searches again as it goes rather than hold them all.
constexpr int kMaxStoredMatches = 1 << 20;

bool isLineBreak(QChar c)
{
    return c == QLatin1Char('\n') || c == QLatin1Char('\r');
}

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

        sourceFile.setFileName(config.File);
        if (!sourceFile.open(QIODevice::ReadOnly))
            return fail(QStringLiteral("无法打开文件：%1（%2）")
                            .arg(nativeSeparators(config.File), sourceFile.errorString()));
        if (sourceFile.size() > MaxSourceBytes)
            return fail(QStringLiteral("文件太大，按文本分割的文件不能超过%1 MB。").arg(MaxSourceBytes >> 20));
        QByteArray bytes = sourceFile.read(MaxSourceBytes + 1);
        if (sourceFile.error() != QFileDevice::NoError)
            return fail(QStringLiteral("读取文件失败：%1（%2）")
                            .arg(nativeSeparators(config.File), sourceFile.errorString()));
        if (bytes.size() > MaxSourceBytes)
            return fail(QStringLiteral("文件太大，按文本分割的文件不能超过%1 MB。").arg(MaxSourceBytes >> 20));
        if (bytes.isEmpty())
            return 1;

        if (detectEncoding(m_encoding, bytes, kDetectionLimit) != 0)
            return fail(QStringLiteral("无法检测文件的字符编码。"));
        QString problem;
        m_textEncoding = TextEncoding::forSource(m_encoding, &problem);
        if (!m_textEncoding.isValid())
            return fail(problem + QStringLiteral("。"));

        StrictDecoder decoder(m_textEncoding.codec());
        const qint32 skip = qMin(m_textEncoding.bomLength(), bytes.size());
        decoder.decode(bytes.constData() + skip, bytes.size() - skip, text);
        if (!decoder.finish()) {
            text.clear();
            return fail(decoder.faultText() + QStringLiteral("；为免损坏文字，没有分割。"));
        }
        bytes.clear();
        pos = 0;
        textLength = text.size();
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
    m_charsPerPart = partCount(qint64(textLength), qMax(1, config.PartNum));
    return runParts(Writer::Chars);
}

qint32 TextSplitter::splitBySize()
{
    return runParts(Writer::Chars);
}

qint32 TextSplitter::splitByLines()
{
    return runParts(Writer::Lines);
}

qint32 TextSplitter::splitByString()
{
    return runParts(Writer::String);
}

qint32 TextSplitter::splitByRegex()
{
    const QRegularExpression re(config.SeparateRegex);
    if (hasLoneSurrogate(text))
        return fail(QStringLiteral("文件中有不成对的代理字符，不能按正则表达式分割。"));
    if (!planRegex(re))
        return -1;
    return runParts(Writer::Regex);
}

bool TextSplitter::planRegex(const QRegularExpression &reIn)
{
    m_regex = reIn;
    m_regex.optimize();
    m_matches.clear();
    m_nextMatch = 0;
    m_planComplete = true;
    // Every match is looked at before the first part is written, so that one
    // that is empty (and would never move the split on) refuses the file.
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
        if (m_matches.size() < kMaxStoredMatches)
            m_matches.append(qMakePair(m.capturedStart(), m.capturedLength()));
        else
            m_planComplete = false;
        from = m.capturedEnd();
    }
    return true;
}

void TextSplitter::closeSource()
{
    sourceFile.close();
    text.clear();
    text.squeeze();
}

bool TextSplitter::openPart(qint32 n)
{
    partFile.reset();
    partPath = joinPath(config.Path, makeIndexedFileName(config.File, n));
    partFile = std::make_unique<TextOutput>();
    if (!partFile->open(partPath, m_textEncoding.codec(), m_textEncoding.partsHaveBom())) {
        fail(QStringLiteral("无法创建文件：%1（%2）").arg(nativeSeparators(partPath), partFile->errorString()));
        return false;
    }
    return true;
}

qint32 TextSplitter::runParts(Writer writer)
{
    for (qint32 n = 1; pos < textLength; ++n) {
        if (!openPart(n))
            return -1;
        const qint32 before = pos;
        qint32 written = -1;
        switch (writer) {
        case Writer::Chars:
            written = writeChars(m_charsPerPart, config.PartExpandLineEnd);
            break;
        case Writer::Lines:
            written = writeLines(config.PartLine, config.IgnoreEmptyLine);
            break;
        case Writer::String:
            written = writeUntilString(config.SeparateString, n, config.SeparateStringPlace);
            break;
        case Writer::Regex:
            written = writeUntilRegex(n, config.SeparateStringPlace);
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

bool TextSplitter::writeText(qint32 from, qint32 length)
{
    return length <= 0 || partFile->write(QStringView(text).mid(from, length));
}

bool TextSplitter::writeHead()
{
    return !config.PartHeadAddText || partFile->write(config.PartHeadText);
}

qint32 TextSplitter::writeChars(qint64 c, bool extend)
{
    if (!writeHead())
        return -1;
    const qint32 start = pos;
    qint32 k = qint32(qMin<qint64>(c, textLength - pos));
    // A boundary never falls between the two halves of a surrogate pair.
    if (k > 0 && pos + k < textLength && text.at(pos + k - 1).isHighSurrogate()
        && text.at(pos + k).isLowSurrogate())
        ++k;
    pos += k;
    if (pos < textLength && extend) {
        const qint32 e = findLineEnd(text, qMax(0, pos - 2));
        if (e >= pos)
            pos = e + 1;
        else if (e < 0 && textLength - pos > 2)
            pos = textLength;
    }
    if (!writeText(start, pos - start))
        return -1;
    return pos - start;
}

qint32 TextSplitter::writeLines(qint32 m, bool merge)
{
    if (!writeHead())
        return -1;
    const qint32 start = pos;
    const QChar *t = text.constData();
    for (qint32 i = 0; i < m && pos < textLength; ++i) {
        qint32 j = pos;
        while (j < textLength && !isLineBreak(t[j]))
            ++j;
        if (j == textLength) {
            pos = textLength;
            break;
        }
        if (merge) {
            while (j < textLength && isLineBreak(t[j]))
                ++j;
            pos = j;
            if (j == textLength)
                break;
        } else if (t[j] == QLatin1Char('\r') && j + 1 < textLength && t[j + 1] == QLatin1Char('\n')) {
            pos = j + 2;
        } else {
            pos = j + 1;
        }
    }
    if (!writeText(start, pos - start))
        return -1;
    return pos - start;
}

qint32 TextSplitter::writeUntilString(const QString &sep, qint32 n, qint32 place)
{
    if (!writeHead())
        return -1;
    const qint32 start = pos;
    // From the second part on, the previous part ended just before a separator.
    if (n >= 2 && (place == 1 || place == 2)) {
        if (place == 1 && !writeText(pos, sep.size()))
            return -1;
        pos += sep.size();
    }
    const qint32 at = text.indexOf(sep, pos, Qt::CaseSensitive);
    qint32 piece = 0;
    if (at < 0)
        piece = textLength - pos;
    else if (place == 0)
        piece = at + sep.size() - pos;
    else if (place == 1 || place == 2)
        piece = at - pos;
    if (!writeText(pos, piece))
        return -1;
    pos += piece;
    return pos - start;
}

qint32 TextSplitter::writeUntilRegex(qint32 n, qint32 place)
{
    if (!writeHead())
        return -1;
    const qint32 start = pos;
    // From the second part on, the previous part ended just before the match
    // it found, which this part takes over (place 1) or drops (place 2).
    if (n >= 2 && (place == 1 || place == 2)) {
        if (place == 1 && !writeText(pos, lastMatchLength))
            return -1;
        pos += lastMatchLength;
    }
    qint32 at = -1;
    if (m_nextMatch < m_matches.size()) {
        at = m_matches.at(m_nextMatch).first;
        lastMatchLength = m_matches.at(m_nextMatch).second;
        ++m_nextMatch;
    } else if (!m_planComplete) {
        const QRegularExpressionMatch m = m_regex.match(text, m_searchFrom, QRegularExpression::NormalMatch,
                                                        QRegularExpression::DontCheckSubjectStringMatchOption);
        if (m.hasMatch()) {
            at = m.capturedStart();
            lastMatchLength = m.capturedLength();
        }
    }
    qint32 piece = textLength - pos;
    if (at >= 0) {
        lastMatch = text.mid(at, lastMatchLength);
        m_searchFrom = at + lastMatchLength;
        piece = (place == 0 ? at + lastMatchLength : at) - pos;
    }
    if (!writeText(pos, piece))
        return -1;
    pos += piece;
    return pos - start;
}

qint32 TextSplitter::findLineEnd(const QString &text, qint32 start)
{
    const qint32 length = text.size();
    if (start < 0 || start >= length)
        return -1;
    const QChar *t = text.constData();
    for (qint32 i = start; i < length; ++i) {
        if (t[i] == QLatin1Char('\n'))
            return i;
        if (t[i] == QLatin1Char('\r'))
            return (i + 1 < length && t[i + 1] == QLatin1Char('\n')) ? i + 1 : i;
    }
    return -1;
}
