#pragma once

#include <QByteArray>
#include <QString>

/// A tmpfs of the given size ("64k") mounted on an existing folder while
/// this lives: a disk that fills up on purpose. Mounting needs root; where it
/// cannot be mounted, mounted() is false and the test skips.
class SmallDisk
{
public:
    SmallDisk(const QString &folder, const char *size);
    ~SmallDisk();
    SmallDisk(const SmallDisk &) = delete;
    SmallDisk &operator=(const SmallDisk &) = delete;

    bool mounted() const { return m_mounted; }

private:
    QByteArray m_folder;
    bool m_mounted = false;
};

/// A source that is no regular file, of kind "fifo" (made as name in folder),
/// "folder" (likewise) or "device" (/dev/zero); empty if it cannot be made.
QString specialSource(const QString &kind, const QString &folder, const QString &name);
