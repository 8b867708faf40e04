#include "util/fileerror.h"

#include "util/pathutil.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <sys/statvfs.h>
#include <unistd.h>

QString systemErrorText(int error)
{
    if (error == ENOSPC || error == EDQUOT)
        return QStringLiteral("磁盘空间不足");
    if (error == EISDIR)
        return QStringLiteral("目标位置是一个文件夹");
    return qt_error_string(error);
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
    if (fs.f_favail == 0 && fs.f_files > 0)
        return ENOSPC;
    // A file takes whole blocks, one at the least.
    const qint64 block = qint64(fs.f_frsize ? fs.f_frsize : fs.f_bsize);
    const qint64 blocks = qMax<qint64>(1, (bytes + block - 1) / block);
    return qint64(fs.f_bavail) < blocks ? ENOSPC : 0;
}
