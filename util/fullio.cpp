/*
 * Wraps pread and write in loops that retry on EINTR and go on after partial transfers. Each loop
 * advances the buffer, and for reads the offset, by each count until no bytes remain.
 */
#include "util/fullio.h"

#include <cerrno>
#include <unistd.h>

bool readFullyAt(int fd, void *data, qint64 size, qint64 offset)
{
    char *into = static_cast<char *>(data);
    while (size > 0) {
        const ssize_t n = ::pread(fd, into, size_t(size), offset);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // A zero count would loop forever, so it ends the call with EIO; for pread it means
            // the file ended before size bytes.
            if (n == 0)
                errno = EIO;
            return false;
        }
        into += n;
        offset += n;
        size -= n;
    }
    return true;
}

bool writeFully(int fd, const void *data, qint64 size)
{
    const char *from = static_cast<const char *>(data);
    while (size > 0) {
        const ssize_t n = ::write(fd, from, size_t(size));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = EIO;
            return false;
        }
        from += n;
        size -= n;
    }
    return true;
}
