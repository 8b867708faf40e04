#include "util/stagedoutput.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString randomTag()
{
    static const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    QString tag;
    for (int i = 0; i < 10; ++i)
        tag += QLatin1Char(letters[QRandomGenerator::global()->bounded(int(sizeof(letters) - 1))]);
    return tag;
}

// A short hidden name of its own: the target's name may already be as long
// as the file system allows. The extension stays unless it alone is too long.
QString tempName(const QString &suffix)
{
    const QString name = QStringLiteral(".tessellon-") + randomTag();
    if (suffix.isEmpty())
        return name;
    const QString withSuffix = name + QLatin1Char('.') + suffix;
    return QFile::encodeName(withSuffix).size() <= NAME_MAX ? withSuffix : name;
}

} // namespace

StagedOutput::StagedOutput(const QString &targetPath)
    : m_target(targetPath)
{
}

StagedOutput::~StagedOutput()
{
    discard();
}

bool StagedOutput::failWith(int error)
{
    m_error = qt_error_string(error);
    return false;
}

bool StagedOutput::open()
{
    discard();
    m_error.clear();
    const QFileInfo target(m_target);
    // A folder at the target would only fail the rename, after all the work.
    if (target.isDir())
        return failWith(EISDIR);
    const QDir folder(target.absolutePath());
    const QString suffix = target.suffix();
    for (int attempt = 0; attempt < 32; ++attempt) {
        const QString temp = folder.filePath(tempName(suffix));
        // Mode 0666 under the umask, as any new file the user makes.
        const int fd = ::open(QFile::encodeName(temp).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            m_fd = fd;
            m_temp = temp;
            return true;
        }
        if (errno != EEXIST)
            return failWith(errno);
    }
    return failWith(EEXIST);
}

bool StagedOutput::closeHandle()
{
    if (m_fd < 0)
        return true;
    const int closed = ::close(m_fd);
    m_fd = -1;
    return closed == 0 || failWith(errno);
}

bool StagedOutput::commit()
{
    if (m_temp.isEmpty())
        return false;
    // No fsync, as with cp or split: the rename alone keeps a half-written
    // file from ever standing under the target's name.
    const bool closed = closeHandle();
    // A file that is replaced keeps its permissions: a private file must not
    // come back readable by everyone.
    struct stat old;
    if (closed && ::lstat(QFile::encodeName(m_target).constData(), &old) == 0 && S_ISREG(old.st_mode))
        ::chmod(QFile::encodeName(m_temp).constData(), old.st_mode & 0777);
    if (!closed || std::rename(QFile::encodeName(m_temp).constData(), QFile::encodeName(m_target).constData()) != 0) {
        if (closed)
            failWith(errno);
        ::unlink(QFile::encodeName(m_temp).constData());
        m_temp.clear();
        return false;
    }
    m_temp.clear();
    return true;
}

void StagedOutput::discard()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_temp.isEmpty()) {
        ::unlink(QFile::encodeName(m_temp).constData());
        m_temp.clear();
    }
}
