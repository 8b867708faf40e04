#include "tools/file/bytecopier.h"

#include <cerrno>
#include <unistd.h>

ByteCopier::ByteCopier(bool kernelCopy)
    : m_kernelCopy(kernelCopy)
{
}

ByteCopier::~ByteCopier() = default;

ByteCopier::Status ByteCopier::copy(int in, qint64 inOffset, int out, qint64 outOffset, qint64 length,
                                    qint64 *copied)
{
    qint64 done = 0;
    if (m_kernelCopy) {
        while (done < length) {
            loff_t from = inOffset + done;
            loff_t to = outOffset + done;
            const size_t want = size_t(qMin(length - done, BlockSize));
            const ssize_t n = ::copy_file_range(in, &from, out, &to, want, 0);
            if (n < 0 && errno == EINTR)
                continue;
            // Another file system (EXDEV), a kind of file the kernel cannot
            // copy between (EINVAL, EOPNOTSUPP), an old kernel (ENOSYS), the
            // end of the source or a real failure: the buffer takes over and
            // tells which it was.
            if (n <= 0)
                break;
            done += n;
        }
    }
    qint64 rest = 0;
    const Status status = done < length
                              ? copyThroughBuffer(in, inOffset + done, out, outOffset + done, length - done, &rest)
                              : Done;
    *copied = done + rest;
    return status;
}

ByteCopier::Status ByteCopier::copyThroughBuffer(int in, qint64 inOffset, int out, qint64 outOffset,
                                                 qint64 length, qint64 *copied)
{
    if (!m_buffer)
        m_buffer.reset(new char[size_t(BufferSize)]);
    char *buffer = m_buffer.get();
    qint64 done = 0;
    while (done < length) {
        // Only the bytes still needed, so short ranges stay cheap.
        const size_t want = size_t(qMin(length - done, BufferSize));
        const ssize_t got = ::pread(in, buffer, want, inOffset + done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            *copied = done;
            return ReadFailed;
        }
        if (got == 0) {
            *copied = done;
            return SourceEnded;
        }
        ssize_t written = 0;
        while (written < got) {
            const ssize_t w = ::pwrite(out, buffer + written, size_t(got - written), outOffset + done + written);
            if (w < 0 && errno == EINTR)
                continue;
            if (w <= 0) {
                *copied = done + written;
                return WriteFailed;
            }
            written += w;
        }
        done += got;
    }
    *copied = done;
    return Done;
}
