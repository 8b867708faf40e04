/*
 * Test helpers for awkward storage: a size-limited tmpfs mounted for as long as a SmallDisk lives,
 * and sources that are not regular files.
 */
#include "support/smalldisk.h"

#include <QDir>
#include <QFile>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

SmallDisk::SmallDisk(const QString &folder, const char *size)
    : m_folder(QFile::encodeName(folder))
{
    // Without an effective uid of 0 the mount is not tried, so m_mounted stays false and mounted()
    // reports it.
    if (::geteuid() != 0)
        return;
    const QByteArray options = QByteArray("size=") + size;
    m_mounted = ::mount("tmpfs", m_folder.constData(), "tmpfs", 0, options.constData()) == 0;
}

SmallDisk::~SmallDisk()
{
    // Detached, so a file a failed job still holds open cannot keep it.
    if (m_mounted)
        ::umount2(m_folder.constData(), MNT_DETACH);
}

QString specialSource(const QString &kind, const QString &folder, const QString &name)
{
    const QString path = QDir(folder).filePath(name);
    if (kind == QLatin1String("fifo"))
        return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0 ? path : QString();
    if (kind == QLatin1String("folder"))
        return QDir().mkpath(path) ? path : QString();
    // Any kind other than "fifo" or "folder", "device" included, gives /dev/zero.
    return QStringLiteral("/dev/zero");
}
