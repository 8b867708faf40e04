#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

/// A FAT file system, as on a USB stick, mounted on an existing folder
/// while this lives: names that differ only in case name one file there,
/// and files have no name until linked are unknown to it. Needs root,
/// mkfs.vfat (dosfstools) and a loop device; where one is missing,
/// mounted() is false and whyNot() says which.
class FatDisk
{
public:
    FatDisk(const QString &folder, int megabytes = 16);
    ~FatDisk();
    FatDisk(const FatDisk &) = delete;
    FatDisk &operator=(const FatDisk &) = delete;

    bool mounted() const { return m_mounted; }
    QString whyNot() const { return m_whyNot; }

private:
    QString m_folder;
    QTemporaryDir m_image;
    bool m_mounted = false;
    QString m_whyNot;
};
