#pragma once

#include <QHash>
#include <QString>

/// A file as the file system knows it: its device and inode. Two paths name
/// the same file when their identities match, whatever their spelling (a
/// link, another case on a case-insensitive file system).
struct FileIdentity
{
    quint64 device = 0;
    quint64 inode = 0;
    bool valid = false;

    /// The file path names now, following links; not valid when there is none.
    static FileIdentity ofPath(const QString &path);
    /// The file open at fd.
    static FileIdentity ofHandle(int fd);

    bool operator==(const FileIdentity &other) const
    {
        return valid == other.valid && device == other.device && inode == other.inode;
    }
    bool operator!=(const FileIdentity &other) const { return !(*this == other); }
};

inline uint qHash(const FileIdentity &id, uint seed = 0)
{
    return qHash(qMakePair(id.device, id.inode), seed) ^ uint(id.valid);
}
