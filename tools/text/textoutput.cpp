#include "tools/text/textoutput.h"

#include "task/outputpath.h"
#include "util/fileerror.h"
#include "util/fullio.h"

#include <QtEndian>

#include <cerrno>
#include <unistd.h>

namespace {
// Encoded a slice at a time, so a long piece never needs its whole encoding in memory.
constexpr int kSliceChars = 1 << 20;
// Bytes gathered before they go to the file; as in a buffered file, a
// write that fails is seen with the piece that made it, not at the end.
constexpr int kBufferBytes = 64 << 10;
} // namespace

TextOutput::TextOutput() = default;

TextOutput::~TextOutput()
{
    discard();
}

bool TextOutput::open(OutputPath &output, const QString &path, QTextCodec *codec, bool byteOrderMark)
{
    discard();
    m_error.clear();
    m_failed = false;
    m_output = output.create(path);
    if (!m_output.isOpen()) {
        m_error = m_output.why();
        return false;
    }
    m_buffer.reserve(kBufferBytes);
    // Qt's UTF-32 encoder leaves bytes it never wrote after characters
    // beyond the Basic Multilingual Plane, so UTF-32 is encoded here.
    switch (codec->mibEnum()) {
    case 1018:
        m_utf32 = Utf32::BigEndian;
        break;
    case 1019:
        m_utf32 = Utf32::LittleEndian;
        break;
    case 1017: {
        // Plain "UTF-32": the byte order Qt's decoder takes for it.
        QTextCodec::ConverterState s(QTextCodec::IgnoreHeader);
        const QChar a(QLatin1Char('A'));
        m_utf32 = codec->fromUnicode(&a, 1, &s).startsWith('A') ? Utf32::LittleEndian : Utf32::BigEndian;
        break;
    }
    default:
        m_utf32 = Utf32::No;
        m_encoder.reset(codec->makeEncoder(QTextCodec::IgnoreHeader));
        break;
    }
    if (byteOrderMark) {
        const QChar mark(QChar::ByteOrderMark);
        return write(QStringView(&mark, 1));
    }
    return true;
}

bool TextOutput::failWrite(int error)
{
    if (!m_failed) {
        m_error = systemErrorText(error);
        m_failed = true;
    }
    return false;
}

bool TextOutput::flush()
{
    if (m_failed)
        return false;
    if (m_buffer.isEmpty())
        return true;
    const bool ok = writeFully(m_output.handle(), m_buffer.constData(), m_buffer.size());
    const int error = errno;
    m_buffer.resize(0);
    return ok || failWrite(error);
}

bool TextOutput::writeUtf32(QStringView text)
{
    const QChar *p = text.data();
    const QChar *end = p + text.size();
    char unit[4];
    while (p < end) {
        uint c = p->unicode();
        if (p->isSurrogate()) {
            if (!p->isHighSurrogate() || p + 1 == end || !p[1].isLowSurrogate()) {
                m_error = QStringLiteral("文字中有不成对的代理字符");
                m_failed = true;
                return false;
            }
            c = QChar::surrogateToUcs4(p[0], p[1]);
            ++p;
        }
        ++p;
        if (m_utf32 == Utf32::LittleEndian)
            qToLittleEndian<quint32>(c, unit);
        else
            qToBigEndian<quint32>(c, unit);
        if (!writeRaw(unit, 4))
            return false;
    }
    return true;
}

bool TextOutput::write(QStringView text)
{
    if (!m_output.isOpen() || m_failed)
        return false;
    if (m_utf32 != Utf32::No)
        return writeUtf32(text);
    const QChar *p = text.data();
    qsizetype left = text.size();
    while (left > 0) {
        qsizetype n = qMin<qsizetype>(left, kSliceChars);
        // Keep a surrogate pair in one slice.
        if (n < left && p[n - 1].isHighSurrogate())
            ++n;
        const QByteArray bytes = m_encoder->fromUnicode(p, int(n));
        if (!writeRaw(bytes.constData(), bytes.size()))
            return false;
        p += n;
        left -= n;
    }
    return true;
}

bool TextOutput::writeRaw(const char *data, qint64 size)
{
    if (!m_output.isOpen() || m_failed)
        return false;
    if (size <= 0)
        return true;
    // Small pieces are gathered; a large one goes to the file as it is.
    if (size < kBufferBytes / 4 && m_buffer.size() + size <= kBufferBytes) {
        m_buffer.append(data, int(size));
        return true;
    }
    if (!flush())
        return false;
    if (size < kBufferBytes / 4) {
        m_buffer.append(data, int(size));
        return true;
    }
    return writeFully(m_output.handle(), data, size) || failWrite(errno);
}

bool TextOutput::copyRange(int fd, qint64 offset, qint64 size)
{
    if (!m_output.isOpen() || m_failed || !flush())
        return false;
    loff_t in = offset;
    while (size > 0) {
        const ssize_t n = ::copy_file_range(fd, &in, m_output.handle(), nullptr, size_t(size), 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP)) {
            // The kernel cannot copy between these two files: through memory then.
            QByteArray piece(int(qMin<qint64>(size, kBufferBytes)), Qt::Uninitialized);
            while (size > 0) {
                const qint64 chunk = qMin<qint64>(size, piece.size());
                if (!readFullyAt(fd, piece.data(), chunk, in))
                    return failWrite(errno);
                if (!writeFully(m_output.handle(), piece.constData(), chunk))
                    return failWrite(errno);
                in += chunk;
                size -= chunk;
            }
            return true;
        }
        if (n <= 0)
            return failWrite(n == 0 ? EIO : errno);
        size -= n;
    }
    return true;
}

bool TextOutput::commit()
{
    if (!m_output.isOpen())
        return false;
    bool ok = flush();
    if (ok && !m_output.commit()) {
        m_error = m_output.why();
        ok = false;
    }
    m_output.discard();
    m_encoder.reset();
    m_buffer.clear();
    return ok;
}

void TextOutput::discard()
{
    m_output.discard();
    m_encoder.reset();
    m_buffer.clear();
}

QString TextOutput::errorString() const
{
    return m_error;
}
