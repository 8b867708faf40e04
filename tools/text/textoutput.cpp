#include "tools/text/textoutput.h"

namespace {
// Encoded a slice at a time, so a long piece never needs its whole encoding in memory.
constexpr int kSliceChars = 1 << 20;
} // namespace

TextOutput::TextOutput() = default;

TextOutput::~TextOutput() = default;

bool TextOutput::open(const QString &path, QTextCodec *codec, bool byteOrderMark)
{
    m_encoder.reset();
    m_file = std::make_unique<QSaveFile>(path);
    m_error.clear();
    if (!m_file->open(QIODevice::WriteOnly)) {
        m_error = m_file->errorString();
        m_file.reset();
        return false;
    }
    m_encoder.reset(codec->makeEncoder(QTextCodec::IgnoreHeader));
    if (byteOrderMark) {
        const QChar mark(QChar::ByteOrderMark);
        return write(QStringView(&mark, 1));
    }
    return true;
}

bool TextOutput::write(QStringView text)
{
    if (!m_file)
        return false;
    const QChar *p = text.data();
    qsizetype left = text.size();
    while (left > 0) {
        qsizetype n = qMin<qsizetype>(left, kSliceChars);
        // Keep a surrogate pair in one slice.
        if (n < left && p[n - 1].isHighSurrogate())
            ++n;
        const QByteArray bytes = m_encoder->fromUnicode(p, int(n));
        if (m_file->write(bytes) != bytes.size()) {
            m_error = m_file->errorString();
            m_file->cancelWriting();
            return false;
        }
        p += n;
        left -= n;
    }
    return true;
}

bool TextOutput::writeRaw(const char *data, qint64 size)
{
    if (!m_file)
        return false;
    if (size > 0 && m_file->write(data, size) != size) {
        m_error = m_file->errorString();
        m_file->cancelWriting();
        return false;
    }
    return true;
}

bool TextOutput::commit()
{
    if (!m_file)
        return false;
    const bool ok = m_file->commit();
    if (!ok && m_error.isEmpty())
        m_error = m_file->errorString();
    m_file.reset();
    m_encoder.reset();
    return ok;
}

void TextOutput::discard()
{
    m_file.reset();
    m_encoder.reset();
}

QString TextOutput::errorString() const
{
    return m_error;
}
