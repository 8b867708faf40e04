#include "tools/text/textjoinio.h"

#include "util/pathutil.h"

#include <QTextCodec>

TextJoinIo::TextJoinIo() = default;

TextJoinIo::~TextJoinIo() = default;

qint32 TextJoinIo::fail(const QString &message)
{
    m_error = message;
    return -1;
}

qint32 TextJoinIo::openOutput(const QString &path, const QString &codecName)
{
    m_outputPath = path;
    QTextCodec *codec = QTextCodec::codecForName(codecName.toUtf8());
    if (!codec)
        return fail(QStringLiteral("不支持的字符编码“%1”。").arg(codecName));
    if (!m_output.open(path, codec))
        return fail(QStringLiteral("无法创建合并后的文件：%1（%2）")
                        .arg(nativeSeparators(path), m_output.errorString()));
    return 0;
}

qint32 TextJoinIo::openInput(const QString &path)
{
    closeInput();
    m_input.setFileName(path);
    if (!m_input.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("无法打开文件：%1（%2）").arg(nativeSeparators(path), m_input.errorString()));
    m_encoding = EncodingInfo();
    if (detectFileEncoding(m_encoding, path, kDetectionLimit) != 0) {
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
    qint64 copied = 0;
    QString text;
    bool first = true;
    for (;;) {
        QByteArray piece = m_input.read(PieceBytes);
        if (m_input.error() != QFileDevice::NoError)
            return fail(QStringLiteral("读取文件失败：%1（%2）").arg(path, m_input.errorString()));
        if (piece.isEmpty())
            break;
        qint32 skip = 0;
        if (first) {
            // The mark that detection found is not copied.
            skip = qMin(m_textEncoding.bomLength(), piece.size());
            first = false;
        }
        if (!m_decoder->decode(piece.constData() + skip, piece.size() - skip, text))
            break;
        if (!m_output.write(text))
            return fail(QStringLiteral("写入合并后的文件失败：%1（%2）")
                            .arg(nativeSeparators(m_outputPath), m_output.errorString()));
        copied += text.size();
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
