#include "util/sourcefile.h"

#include "util/fileerror.h"
#include "util/fullio.h"
#include "util/pathutil.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString &notRegularText()
{
    static const QString text = QStringLiteral("不是普通文件，文件夹、管道、设备等不能作为源文件");
    return text;
}

} // namespace

SourceFile::~SourceFile()
{
    close();
}

void SourceFile::close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

bool SourceFile::open(const QString &path)
{
    close();
    m_error.clear();
    m_reason.clear();
    // Non-blocking, so a pipe without a writer cannot hold the job; the kind
    // of file is then read from what was opened, not from the name.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return fail(path, systemErrorText(errno));
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return fail(path, notRegularText());
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    m_fd = fd;
    m_size = st.st_size;
    // A size of 0 may be the system's way of saying "unknown" (the files
    // under /proc): what such a file holds is read to its end, once, and
    // served from memory, so every reader sees the same bytes.
    return st.st_size > 0 || readUnsized(path);
}

bool SourceFile::fail(const QString &path, const QString &reason)
{
    close();
    m_reason = reason;
    m_error = QStringLiteral("%1（%2）").arg(nativeSeparators(path), reason);
    return false;
}

bool SourceFile::readUnsized(const QString &path)
{
    QByteArray bytes;
    char block[65536];
    for (;;) {
        const ssize_t n = ::read(m_fd, block, sizeof block);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return fail(path, systemErrorText(errno));
        if (n == 0)
            break;
        if (bytes.size() + n > MaxUnsizedBytes)
            return fail(path, QStringLiteral("文件大小读作0，内容却超过%1 MB，不能作为源文件").arg(MaxUnsizedBytes >> 20));
        bytes.append(block, int(n));
    }
    if (bytes.isEmpty())
        return true;
    const int memory = ::memfd_create("tessellon-source", MFD_CLOEXEC);
    if (memory < 0)
        return fail(path, systemErrorText(errno));
    if (!writeFully(memory, bytes.constData(), bytes.size())) {
        const int error = errno;
        ::close(memory);
        return fail(path, systemErrorText(error));
    }
    ::lseek(memory, 0, SEEK_SET);
    ::close(m_fd);
    m_fd = memory;
    m_size = bytes.size();
    return true;
}

QString SourceFile::problemWith(const QString &path)
{
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return systemErrorText(errno);
    if (!S_ISREG(st.st_mode))
        return notRegularText();
    return QString();
}
