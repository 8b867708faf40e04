#include "util/outputfile.h"

#include "util/fileerror.h"
#include "util/finalname.h"
#include "util/pathutil.h"
#include "util/temporaryfiles.h"

#include <QFile>

#include <cerrno>
#include <climits>

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/statfs.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The target's extension, kept on a named temporary (an office picks the
// format it writes by it) unless it alone is too long for a name.
QByteArray extensionOf(const QByteArray &target)
{
    const QByteArray file = target.mid(target.lastIndexOf('/') + 1);
    const int dot = file.lastIndexOf('.');
    if (dot <= 0 || dot + 1 == file.size() || file.size() - dot > NAME_MAX - 40)
        return QByteArray();
    return file.mid(dot);
}

// Unnamed files are given a name through their /proc/self/fd entry.
bool canLinkUnnamed()
{
    static const bool proc = ::access("/proc/self/fd", X_OK) == 0;
    return proc;
}

// File systems whose reserved blocks read as zeros without being written.
bool keepsUnwrittenSpace(__fsword_t type)
{
    switch (type) {
    case EXT4_SUPER_MAGIC: // ext2 and ext3 too; their old files refuse it
    case XFS_SUPER_MAGIC:
    case BTRFS_SUPER_MAGIC:
    case F2FS_SUPER_MAGIC:
    case TMPFS_MAGIC:
        return true;
    default:
        return false;
    }
}

} // namespace

OutputFile::OutputFile(OutputFile &&other) noexcept
{
    *this = std::move(other);
}

OutputFile &OutputFile::operator=(OutputFile &&other) noexcept
{
    if (this == &other)
        return *this;
    discard();
    m_target = std::move(other.m_target);
    m_targetBytes = std::move(other.m_targetBytes);
    m_folder = std::move(other.m_folder);
    m_temp = std::move(other.m_temp);
    m_fd = other.m_fd;
    m_unnamed = other.m_unnamed;
    m_existing = other.m_existing;
    m_error = other.m_error;
    m_why = std::move(other.m_why);
    m_onLinked = std::move(other.m_onLinked);
    other.m_fd = -1;
    other.m_temp.clear();
    other.m_unnamed = false;
    return *this;
}

OutputFile::~OutputFile()
{
    discard();
}

bool OutputFile::fail(int error)
{
    m_error = error ? error : EIO;
    m_why = systemErrorText(m_error);
    return false;
}

void OutputFile::refuse(const QString &target, const QString &why)
{
    discard();
    m_target = target;
    m_error = 0;
    m_why = why;
}

QString OutputFile::errorText() const
{
    return QStringLiteral("%1（%2）").arg(nativeSeparators(m_target), m_why);
}

bool OutputFile::open(const QString &target, ExistingFile existing, bool named)
{
    discard();
    m_target = target;
    m_targetBytes = QFile::encodeName(target);
    m_folder = folderOfTarget(m_targetBytes);
    m_existing = existing;
    m_error = 0;
    m_why.clear();
    if (target.isEmpty()) {
        m_why = QStringLiteral("没有输出文件名");
        return false;
    }
    int error = 0;
    const QString problem = finalNameProblem(m_targetBytes, existing, &error);
    if (!problem.isEmpty()) {
        m_error = error;
        m_why = problem;
        return false;
    }
    if (!named && canLinkUnnamed()) {
        if (openUnnamed())
            return true;
        // A file system without unnamed files says so in one of these ways.
        if (m_error != EOPNOTSUPP && m_error != EISDIR && m_error != EINVAL)
            return false;
    }
    m_error = 0;
    m_why.clear();
    return openNamed();
}

bool OutputFile::openUnnamed()
{
    // Mode 0666 under the umask, as any new file the user makes.
    const int fd = ::open(m_folder.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (fd < 0)
        return fail(errno);
    m_fd = fd;
    m_unnamed = true;
    return true;
}

bool OutputFile::openNamed()
{
    const QByteArray extension = extensionOf(m_targetBytes);
    for (int attempt = 0; attempt < 32; ++attempt) {
        const QByteArray temp = m_folder + '/' + temporaryName(extension);
        const int fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            m_fd = fd;
            m_temp = temp;
            m_unnamed = false;
            return true;
        }
        if (errno != EEXIST)
            return fail(errno);
    }
    return fail(EEXIST);
}

QString OutputFile::writePath() const
{
    if (m_fd < 0)
        return QString();
    if (m_unnamed)
        return QStringLiteral("/proc/self/fd/%1").arg(m_fd);
    return QFile::decodeName(m_temp);
}

bool OutputFile::reserve(qint64 size)
{
    if (m_fd < 0)
        return false;
    if (size <= 0)
        return true;
    // Only where the file system keeps the space as unwritten extents: FAT
    // (a USB stick) would write zeros over all of it first, doubling the
    // work. fallocate itself, not posix_fallocate, which writes zeros too.
    struct statfs fs;
    if (::fstatfs(m_fd, &fs) != 0 || !keepsUnwrittenSpace(fs.f_type))
        return true;
    if (::fallocate(m_fd, 0, 0, off_t(size)) == 0)
        return true;
    const int error = errno;
    if (error == ENOSPC || error == EDQUOT || error == EFBIG)
        return fail(error);
    return true;
}

bool OutputFile::resize(qint64 size)
{
    if (m_fd < 0)
        return false;
    if (::ftruncate(m_fd, off_t(size)) != 0)
        return fail(errno);
    return true;
}

bool OutputFile::linkUnnamed(bool replace)
{
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(m_fd);
    // A free name is taken in one step. A file that is there cannot be
    // replaced by a link, so the file gets a short-lived name of its own
    // first and is renamed over it.
    if (!replace || m_existing == ExistingFile::Keep) {
        if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, m_targetBytes.constData(), AT_SYMLINK_FOLLOW) == 0)
            return true;
        if (errno != EEXIST || m_existing == ExistingFile::Keep)
            return fail(errno);
    }
    for (int attempt = 0; attempt < 32; ++attempt) {
        const QByteArray temp = m_folder + '/' + temporaryName(extensionOf(m_targetBytes));
        if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, temp.constData(), AT_SYMLINK_FOLLOW) == 0) {
            int error = 0;
            if (moveIntoPlace(temp, m_targetBytes, ExistingFile::Replace, &error))
                return true;
            return fail(error);
        }
        if (errno != EEXIST)
            return fail(errno);
    }
    return fail(EEXIST);
}

bool OutputFile::commit()
{
    if (m_fd < 0)
        return false;
    struct stat old;
    const bool replace = ::lstat(m_targetBytes.constData(), &old) == 0;
    int error = 0;
    bool ok = true;
    // What is in place now is checked again: the folder may have changed
    // while the file was being written.
    const QString problem = finalNameProblem(m_targetBytes, m_existing, &error);
    if (!problem.isEmpty()) {
        m_error = error;
        m_why = problem;
        ok = false;
    }
    const FileIdentity identity = FileIdentity::ofHandle(m_fd);
    if (m_unnamed) {
        if (ok && replace && !takeOverPermissions(m_targetBytes, m_fd, QByteArray(), &error))
            ok = fail(error);
        if (ok)
            ok = linkUnnamed(replace);
        const int closed = ::close(m_fd);
        m_fd = -1;
        if (ok && closed != 0)
            ok = fail(errno);
    } else {
        const int closed = ::close(m_fd);
        m_fd = -1;
        if (ok && closed != 0)
            ok = fail(errno);
        if (ok) {
            if (!moveIntoPlace(m_temp, m_targetBytes, m_existing, &error))
                ok = fail(error);
        } else {
            ::unlink(m_temp.constData());
        }
        m_temp.clear();
    }
    m_unnamed = false;
    if (ok && m_onLinked)
        m_onLinked(identity);
    return ok;
}

void OutputFile::discard()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_temp.isEmpty()) {
        ::unlink(m_temp.constData());
        m_temp.clear();
    }
    m_unnamed = false;
}
