/*
 * Turns POSIX error numbers into short reasons for the user and falls back to Qt's system text for
 * any number not listed. Formats such a reason after a path. After a write fails, folderWriteError
 * asks access for write and search rights, then statvfs for a read-only mount, exhausted inodes
 * and free blocks.
 */
#include "util/fileerror.h"

#include "util/pathutil.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <sys/statvfs.h>
#include <unistd.h>

QString systemErrorText(int error)
{
    switch (error) {
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("磁盘空间不足");
    case EACCES:
    case EPERM:
        return QStringLiteral("没有权限");
    case EROFS:
        return QStringLiteral("文件系统是只读的");
    case ENAMETOOLONG:
        return QStringLiteral("文件名太长");
    case ENOENT:
        return QStringLiteral("文件或文件夹不存在");
    case ENOTDIR:
        return QStringLiteral("路径中的一项不是文件夹");
    case EISDIR:
        return QStringLiteral("目标位置是一个文件夹");
    case EEXIST:
        return QStringLiteral("文件已存在");
    case EIO:
        return QStringLiteral("读写设备出错");
    case EFBIG:
        return QStringLiteral("文件超过了文件系统允许的大小");
    case EMFILE:
    case ENFILE:
        return QStringLiteral("打开的文件太多");
    case ENOMEM:
        return QStringLiteral("内存不足");
    case EINVAL:
        return QStringLiteral("文件系统不接受这个名称或操作");
    case ELOOP:
        return QStringLiteral("符号链接层数太多");
    case EBUSY:
    case ETXTBSY:
        return QStringLiteral("文件正被占用");
    default:
        return qt_error_string(error);
    }
}

QString fileErrorText(const QString &path, int error)
{
    return QStringLiteral("%1（%2）").arg(nativeSeparators(path), systemErrorText(error));
}

int folderWriteError(const QString &folder, qint64 bytes)
{
    const QByteArray native = QFile::encodeName(folder);
    if (::access(native.constData(), W_OK | X_OK) != 0)
        return errno;
    struct statvfs fs;
    if (::statvfs(native.constData(), &fs) != 0)
        return 0;
    if (fs.f_flag & ST_RDONLY)
        return EROFS;
    // An f_files of 0 is read as a file system that does not count inodes, so a zero f_favail
    // there does not count as full.
    if (fs.f_favail == 0 && fs.f_files > 0)
        return ENOSPC;
    // A file takes whole blocks, one at the least.
    const qint64 block = qint64(fs.f_frsize ? fs.f_frsize : fs.f_bsize);
    // Rounded up to whole blocks: with 4096-byte blocks, 5000 bytes need 2 blocks and 0 bytes
    // still need 1.
    const qint64 blocks = qMax<qint64>(1, (bytes + block - 1) / block);
    return qint64(fs.f_bavail) < blocks ? ENOSPC : 0;
}
