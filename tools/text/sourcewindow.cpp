#include "tools/text/sourcewindow.h"

#include "tools/text/strictdecoder.h"
#include "util/fullio.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

SourceWindow::SourceWindow(int fd, qint64 offset, qint32 length, qint32 sliceBytes, StrictDecoder *checker)
    : m_fd(fd)
    , m_offset(offset)
    , m_length(length)
    , m_checker(checker)
    , m_buffer(size_t(qMin(length, sliceBytes)) + kBack)
{
}

void SourceWindow::readToEnd()
{
    if (m_end < m_length)
        load(m_length, m_length);
}

void SourceWindow::load(qint32 i, qint32 need)
{
    // Back before what is held: read again from a little before i.
    if (i < m_begin)
        m_begin = m_end = qMax(0, i - kBack);
    while (m_end < need) {
        // Keep a little before i; reading goes on from the end of what is
        // held, also when i lies beyond it, so nothing goes unchecked.
        const qint32 keepFrom = qMax(m_begin, qMin(i, m_end) - kBack);
        std::memmove(m_buffer.data(), m_buffer.data() + (keepFrom - m_begin), size_t(m_end - keepFrom));
        m_begin = keepFrom;
        if (i <= m_end && need - m_begin > qint32(m_buffer.size()))
            m_buffer.resize(size_t(need - m_begin)); // a separator longer than a slice
        const qint32 room = qint32(m_buffer.size()) - (m_end - m_begin);
        const qint32 toRead = qMin(room, m_length - m_end);
        uchar *into = m_buffer.data() + (m_end - m_begin);
        if (!readFullyAt(m_fd, into, toRead, m_offset + m_end))
            throw ReadError{errno};
        const qint32 got = toRead;
        if (m_checker && m_end + got > m_checked) {
            const qint32 from = qMax(m_end, m_checked);
            if (!m_checker->check(reinterpret_cast<const char *>(into + (from - m_end)), m_end + got - from))
                throw CheckFault{};
            m_checked = m_end + got;
            if (m_checked == m_length && !m_checker->finish())
                throw CheckFault{};
        }
        m_end += got;
    }
}
