/*
 * Builds a FAT16 image in a temporary folder and loop-mounts it on the given folder for as long as
 * the object lives, then lazily unmounts it in the destructor. Setup stops at the first step that
 * fails (root, tools, image file, mkfs, mount) and keeps the reason in m_whyNot. m_mounted becomes
 * true only when every step has passed and whyNot is empty. runTool turns one run of an outside
 * program into that reason string.
 */
#include "support/fatdisk.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <unistd.h>

namespace {

// The program's output when it failed, else empty.
QString runTool(const QString &program, const QStringList &arguments)
{
    QProcess p;
    // Merging the channels means a failing tool's error text is part of what readAll returns.
    // After 60 seconds the tool is reported as not ending.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, arguments);
    if (!p.waitForFinished(60000))
        return program + QStringLiteral(" did not end");
    if (p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0)
        return QString();
    const QString said = QString::fromLocal8Bit(p.readAll()).trimmed();
    return program + QStringLiteral(": ") + (said.isEmpty() ? QStringLiteral("failed") : said);
}

} // namespace

FatDisk::FatDisk(const QString &folder, int megabytes)
    : m_folder(folder)
{
    if (::geteuid() != 0) {
        m_whyNot = QStringLiteral("mounting a FAT image needs root");
        return;
    }
    const QStringList sbin{QStringLiteral("/usr/sbin"), QStringLiteral("/sbin"), QStringLiteral("/usr/bin")};
    const QString mkfs = QStandardPaths::findExecutable(QStringLiteral("mkfs.vfat"), sbin);
    const QString mount = QStandardPaths::findExecutable(QStringLiteral("mount"), sbin + QStringList{"/bin"});
    if (mkfs.isEmpty() || mount.isEmpty()) {
        m_whyNot = QStringLiteral("mkfs.vfat (dosfstools) or mount is missing");
        return;
    }
    const QString image = m_image.filePath(QStringLiteral("fat.img"));
    QFile file(image);
    // The image is sized with resize, using megabytes shifted by 20 bits: 16 gives 16777216 bytes.
    // The qint64 cast keeps that shift from overflowing int.
    if (!m_image.isValid() || !file.open(QIODevice::WriteOnly) || !file.resize(qint64(megabytes) << 20)) {
        m_whyNot = QStringLiteral("no room for the image");
        return;
    }
    file.close();
    m_whyNot = runTool(mkfs, {QStringLiteral("-F"), QStringLiteral("16"), image});
    if (!m_whyNot.isEmpty())
        return;
    m_whyNot = runTool(mount, {QStringLiteral("-t"), QStringLiteral("vfat"), QStringLiteral("-o"),
                               QStringLiteral("loop,utf8,shortname=mixed"), image, folder});
    // A failed mount leaves m_mounted false, so the destructor does not try to unmount.
    m_mounted = m_whyNot.isEmpty();
}

FatDisk::~FatDisk()
{
    // Detached, so a file a failed job still holds open cannot keep it.
    if (m_mounted)
        runTool(QStandardPaths::findExecutable(QStringLiteral("umount"), {QStringLiteral("/usr/bin"), QStringLiteral("/bin")}),
                {QStringLiteral("-l"), m_folder});
}
