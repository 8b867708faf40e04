#pragma once

#include <QtGlobal>

#include <vector>

class StrictDecoder;

/// A source file read slice by slice for a walk that goes mostly forward:
/// the bytes around the place asked for are in memory, with a little of what
/// came before it, so memory stays a slice whatever the file's size.
/// Positions count from `offset` in the file (the text after its mark).
/// With a checker, every byte is checked the first time it is read, in
/// order, whatever the walk skips.
class SourceWindow
{
public:
    /// Thrown when the file gives fewer bytes than its size said.
    struct ReadError
    {
        int error; // errno
    };
    /// Thrown when the checker finds a fault; it holds what the fault is.
    struct CheckFault
    {
    };

    SourceWindow(int fd, qint64 offset, qint32 length, qint32 sliceBytes, StrictDecoder *checker = nullptr);

    /// Byte i and those after it in memory: at least the smaller of want and
    /// what is left of the source (none at the end). Throws.
    const uchar *at(qint32 i, qint32 want, qint32 &available)
    {
        // Inline: a walk asks once or twice a line, nearly always for bytes held.
        const qint32 need = qint32(qMin<qint64>(m_length, qint64(i) + qMax(want, 1)));
        if (i < m_begin || m_end < need)
            load(i, need);
        available = qMax(0, m_end - i);
        return m_buffer.data() + (i - m_begin);
    }
    /// Reads (and checks) what no walk has reached yet. Throws.
    void readToEnd();

private:
    // Bytes kept before the place asked for, for a look back over a few characters.
    static constexpr qint32 kBack = 64;

    void load(qint32 i, qint32 need);

    int m_fd;
    qint64 m_offset;
    qint32 m_length;
    StrictDecoder *m_checker;
    std::vector<uchar> m_buffer;
    qint32 m_begin = 0; // source position of m_buffer[0]
    qint32 m_end = 0; // end of the bytes held
    qint32 m_checked = 0; // end of the bytes checked
};
