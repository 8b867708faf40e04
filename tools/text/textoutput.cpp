#include "tools/text/textoutput.h"

#include "util/fileerror.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <cerrno>

namespace {
// Encoded a slice at a time, so a long piece never needs its whole encoding in memory.
constexpr int kSliceChars = 1 << 20;
} // namespace

TextOutput::TextOutput() = default;

TextOutput::~TextOutput()
{
    discard();
}

bool TextOutput::open(const QString &path, QTextCodec *codec, bool byteOrderMark)
{
    discard();
    m_error.clear();
    m_failed = false;
    // A file the user made read-only is not replaced (said in the words Qt's
    // QSaveFile has for it).
    const QFileInfo existing(path);
    if (existing.exists() && !existing.isWritable()) {
        m_error = QCoreApplication::translate("QSaveFile", "Existing file %1 is not writable").arg(path);
        return false;
    }
    auto output = std::make_unique<StagedOutput>(path);
    if (!output->open()) {
        m_error = output->errorString();
        return false;
    }
    if (!m_file.open(output->handle(), QIODevice::WriteOnly, QFileDevice::DontCloseHandle)) {
        m_error = m_file.errorString();
        return false;
    }
    m_output = std::move(output);
    m_encoder.reset(codec->makeEncoder(QTextCodec::IgnoreHeader));
    if (byteOrderMark) {
        const QChar mark(QChar::ByteOrderMark);
        return write(QStringView(&mark, 1));
    }
    return true;
}

bool TextOutput::failWrite()
{
    if (!m_failed) {
        // The system's reason, as the other tools give it (a full disk in
        // plain words); Qt's text only where the system gave none.
        const int error = errno;
        m_error = error ? systemErrorText(error) : m_file.errorString();
        m_failed = true;
    }
    return false;
}

bool TextOutput::write(QStringView text)
{
    if (!m_output || m_failed)
        return false;
    errno = 0;
    const QChar *p = text.data();
    qsizetype left = text.size();
    while (left > 0) {
        qsizetype n = qMin<qsizetype>(left, kSliceChars);
        // Keep a surrogate pair in one slice.
        if (n < left && p[n - 1].isHighSurrogate())
            ++n;
        const QByteArray bytes = m_encoder->fromUnicode(p, int(n));
        if (m_file.write(bytes) != bytes.size())
            return failWrite();
        p += n;
        left -= n;
    }
    return true;
}

bool TextOutput::writeRaw(const char *data, qint64 size)
{
    if (!m_output || m_failed)
        return false;
    errno = 0;
    if (size > 0 && m_file.write(data, size) != size)
        return failWrite();
    return true;
}

bool TextOutput::commit()
{
    if (!m_output)
        return false;
    errno = 0;
    bool ok = !m_failed && (m_file.flush() || failWrite());
    m_file.close();
    if (ok && !m_output->commit()) {
        m_error = m_output->errorString();
        ok = false;
    }
    m_output.reset();
    m_encoder.reset();
    return ok;
}

void TextOutput::discard()
{
    if (m_file.isOpen())
        m_file.close();
    m_output.reset();
    m_encoder.reset();
}

QString TextOutput::errorString() const
{
    return m_error;
}
