#include "util/sourcefile.h"

#include "util/fileerror.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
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
    // Non-blocking, so a pipe without a writer cannot hold the job; the kind
    // of file is then read from what was opened, not from the name.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        m_error = fileErrorText(path, errno);
        return false;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        m_error = QStringLiteral("%1（%2）").arg(path, notRegularText());
        ::close(fd);
        return false;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    m_fd = fd;
    m_size = st.st_size;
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
