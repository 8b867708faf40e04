#include "tools/text/textjoinio.h"

#include "util/pathutil.h"
#include "util/sourcefile.h"

#include <QTextCodec>
#include <QThread>

namespace {

// Detection as the join reads a source: a sample that is UTF-8 holding more
// than ASCII is UTF-8 whatever uchardet would name it (it takes some real
// UTF-8 for a Latin or Greek charset); charset then says "UTF-8".
qint32 detectJoinSource(EncodingInfo &info, const QString &path, QByteArray *kept)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const qint64 n = qMax<qint64>(0, qMin<qint64>(kDetectionLimit, file.size()));
    const QByteArray sample = file.read(n);
    if (sample.size() != n)
        return -1;
    if (kept)
        *kept = sample;
    detectEncoding(info, sample, 0); // the mark and line ending only
    if (info.bomKind == 0 && TextEncoding::isUtf8BeyondAscii(sample)) {
        info.charset = QStringLiteral("UTF-8");
        return 0;
    }
    return detectCharset(sample, info.charset, kDetectionLimit);
}

} // namespace

TextJoinIo::TextJoinIo() = default;

TextJoinIo::~TextJoinIo() = default;

qint32 TextJoinIo::fail(const QString &message)
{
    m_error = message;
    return -1;
}

qint32 TextJoinIo::openOutput(OutputPath &output, const QString &path, const QString &codecName)
{
    m_outputPath = path;
    QTextCodec *codec = QTextCodec::codecForName(codecName.toUtf8());
    if (!codec)
        return fail(QStringLiteral("不支持的字符编码“%1”。").arg(codecName));
    m_outputIsUtf8 = codec->mibEnum() == 106;
    if (!m_output.open(output, path, codec))
        return fail(QStringLiteral("无法创建合并后的文件：%1（%2）")
                        .arg(nativeSeparators(path), m_output.errorString()));
    return 0;
}

void TextJoinIo::expectInputs(const QStringList &paths)
{
    m_expected = paths;
    m_lookahead.reset();
}

qint32 TextJoinIo::openInput(const QString &path)
{
    closeInput();
    const QString notAFile = SourceFile::problemWith(path);
    if (!notAFile.isEmpty())
        return fail(QStringLiteral("无法打开文件：%1（%2）").arg(nativeSeparators(path), notAFile));
    m_input.setFileName(path);
    if (!m_input.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("无法打开文件：%1（%2）").arg(nativeSeparators(path), m_input.errorString()));
    m_encoding = EncodingInfo();
    qint32 detected = 0;
    m_sample.clear();
    if (!m_lookahead || !m_lookahead->take(path, m_encoding, detected, &m_sample))
        detected = detectJoinSource(m_encoding, path, &m_sample);
    // The file's start, read for detection, is copied from there; a file
    // shorter now than then is read afresh.
    if (m_input.size() < m_sample.size() || !m_input.seek(m_sample.size()))
        m_sample.clear();
    // A source uchardet had to name: the next ones are detected on threads
    // while this one is copied. For UTF-8 the threads would cost more than
    // the detection they take over.
    const int at = m_expected.indexOf(path);
    if (!m_lookahead && detected == 0 && m_encoding.charset != QLatin1String("UTF-8") && at >= 0)
        m_lookahead = std::make_unique<EncodingLookahead>(m_expected.mid(at + 1), qMin(4, QThread::idealThreadCount()),
                                                          detectJoinSource);
    if (detected != 0) {
        m_input.close();
        return fail(QStringLiteral("无法读取文件：%1").arg(nativeSeparators(path)));
    }
    QString problem;
    m_textEncoding = TextEncoding::forSourceOrLocale(m_encoding, &problem);
    if (!m_textEncoding.isValid()) {
        m_input.close();
        return fail(problem + QStringLiteral("：") + nativeSeparators(path));
    }
    m_decoder = std::make_unique<StrictDecoder>(m_textEncoding.codec());
    return 0;
}

qint64 TextJoinIo::copyAll()
{
    if (!m_input.isOpen() || !m_decoder)
        return -1;
    const QString path = nativeSeparators(m_input.fileName());
    // UTF-8 goes to the UTF-8 output as it stands, once checked like decoded
    // text, in pieces small enough to stay in the processor's cache between
    // the check and the write.
    const bool asBytes = m_decoder->isUtf8() && m_outputIsUtf8;
    const qint64 readBytes = asBytes ? qint64(1) << 20 : PieceBytes;
    if (m_piece.size() != PieceBytes)
        m_piece.resize(int(PieceBytes));
    qint64 copied = 0;
    bool first = true;
    if (m_sample.isEmpty() && !m_input.seek(0))
        return fail(QStringLiteral("读取文件失败：%1（%2）").arg(path, m_input.errorString()));
    for (;;) {
        const char *piece = m_piece.constData();
        qint64 got = 0;
        if (!m_sample.isEmpty()) {
            piece = m_sample.constData();
            got = m_sample.size();
        } else {
            got = m_input.read(m_piece.data(), readBytes);
        }
        if (got < 0)
            return fail(QStringLiteral("读取文件失败：%1（%2）").arg(path, m_input.errorString()));
        if (got == 0)
            break;
        qint64 skip = 0;
        if (first) {
            // The mark that detection found is not copied.
            skip = qMin<qint64>(m_textEncoding.bomLength(), got);
            first = false;
        }
        const char *data = piece + skip;
        const qint64 size = got - skip;
        bool written = true;
        if (asBytes) {
            if (!m_decoder->check(data, size))
                break;
            written = m_output.writeRaw(data, size);
            copied += size;
        } else {
            if (!m_decoder->decode(data, size, m_text))
                break;
            written = m_output.write(m_text);
            copied += m_text.size();
        }
        if (!written)
            return fail(QStringLiteral("写入合并后的文件失败：%1（%2）")
                            .arg(nativeSeparators(m_outputPath), m_output.errorString()));
        m_sample.clear();
    }
    if (!m_decoder->finish())
        return fail(m_decoder->faultText() + QStringLiteral("：") + path);
    return copied;
}

qint64 TextJoinIo::writeText(const QString &text)
{
    if (!m_output.write(text))
        return fail(QStringLiteral("写入合并后的文件失败：%1（%2）")
                        .arg(nativeSeparators(m_outputPath), m_output.errorString()));
    return text.size();
}

qint32 TextJoinIo::closeInput()
{
    m_input.close();
    m_decoder.reset();
    m_sample.clear();
    return 0;
}

qint32 TextJoinIo::closeOutput()
{
    if (!m_output.commit())
        return fail(QStringLiteral("保存合并后的文件失败：%1（%2）")
                        .arg(nativeSeparators(m_outputPath), m_output.errorString()));
    return 0;
}

void TextJoinIo::discardOutput()
{
    m_output.discard();
}
