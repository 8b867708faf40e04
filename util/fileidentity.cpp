/*
 * Builds FileIdentity values from stat on a path or fstat on a descriptor, copying the device and
 * inode. An empty path, a negative descriptor or a failed call gives the default identity, which
 * is not valid.
 */
#include "util/fileidentity.h"

#include <QFile>

#include <sys/stat.h>

namespace {

FileIdentity fromStat(const struct stat &st)
{
    FileIdentity id;
    id.device = quint64(st.st_dev);
    id.inode = quint64(st.st_ino);
    id.valid = true;
    return id;
}

} // namespace

FileIdentity FileIdentity::ofPath(const QString &path)
{
    struct stat st;
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &st) != 0)
        return FileIdentity();
    return fromStat(st);
}

FileIdentity FileIdentity::ofHandle(int fd)
{
    struct stat st;
    if (fd < 0 || ::fstat(fd, &st) != 0)
        return FileIdentity();
    return fromStat(st);
}
