#include "util/finalname.h"

#include "util/fileerror.h"

#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

QByteArray folderOfTarget(const QByteArray &target)
{
    const int slash = target.lastIndexOf('/');
    if (slash < 0)
        return QByteArrayLiteral(".");
    return slash == 0 ? QByteArrayLiteral("/") : target.left(slash);
}

QString finalNameProblem(const QByteArray &target, ExistingFile existing, int *error)
{
    *error = 0;
    struct stat st;
    if (::stat(target.constData(), &st) != 0) {
        // No file there is what a new output expects; a name that can never
        // be taken is told now, before the work.
        if (errno == ENOENT)
            return QString();
        *error = errno;
        return systemErrorText(errno);
    }
    if (S_ISDIR(st.st_mode)) {
        *error = EISDIR;
        return QStringLiteral("目标位置是一个文件夹");
    }
    if (existing == ExistingFile::Keep) {
        *error = EEXIST;
        return QStringLiteral("文件已存在，不能覆盖");
    }
    if (!S_ISREG(st.st_mode))
        return QString();
    // Write permission as the user set it: root may write anything, but a
    // file marked read-only is not replaced for root either.
    if (::access(target.constData(), W_OK) != 0 && errno == EROFS) {
        *error = EROFS;
        return QStringLiteral("文件所在的文件系统是只读的");
    }
    if ((st.st_mode & 0222) == 0 || ::access(target.constData(), W_OK) != 0)
        return QStringLiteral("文件只读，不能替换");
    return QString();
}

bool takeOverPermissions(const QByteArray &target, int fd, const QByteArray &path, int *error)
{
    struct stat old;
    if (::lstat(target.constData(), &old) != 0 || !S_ISREG(old.st_mode))
        return true;
    struct stat now;
    if ((fd >= 0 ? ::fstat(fd, &now) : ::stat(path.constData(), &now)) != 0)
        return true;
    const mode_t want = old.st_mode & 0777;
    if ((now.st_mode & 0777) == want)
        return true;
    if ((fd >= 0 ? ::fchmod(fd, want) : ::chmod(path.constData(), want)) == 0)
        return true;
    // A file system without permissions of its own (FAT) gives every file
    // the same; only a file that would come out more open is refused.
    if (((now.st_mode & 0777) & ~want) == 0)
        return true;
    *error = errno ? errno : EPERM;
    return false;
}

bool moveIntoPlace(const QByteArray &from, const QByteArray &target, ExistingFile existing, int *error)
{
    *error = 0;
    if (existing == ExistingFile::Replace) {
        if (!takeOverPermissions(target, -1, from, error)) {
            ::unlink(from.constData());
            return false;
        }
        if (std::rename(from.constData(), target.constData()) == 0)
            return true;
        *error = errno ? errno : EIO;
        ::unlink(from.constData());
        return false;
    }
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
        return true;
    int why = errno;
    if (why == EINVAL || why == ENOSYS || why == ENOTSUP) {
        // No rename without replacing here: a link refuses a taken name too.
        if (::link(from.constData(), target.constData()) == 0) {
            ::unlink(from.constData());
            return true;
        }
        why = errno;
        if (why == EPERM || why == ENOTSUP || why == EOPNOTSUPP) {
            // Nor links (FAT): the name is looked at just before the rename.
            struct stat st;
            if (::lstat(target.constData(), &st) == 0) {
                why = EEXIST;
            } else if (std::rename(from.constData(), target.constData()) == 0) {
                return true;
            } else {
                why = errno;
            }
        }
    }
    *error = why;
    ::unlink(from.constData());
    return false;
}
