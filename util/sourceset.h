#pragma once

#include "util/fileidentity.h"

#include <QSet>
#include <QString>
#include <QStringList>

/// The files a job reads, so that no output of the job can take the place
/// of one of them. Files are known by their identity (device and inode), so
/// a link, a hard link or another spelling of a source's path names the
/// source too; a path that cannot be looked at that way is known by its
/// canonical form. A path naming no existing file is no source.
class SourceSet
{
public:
    SourceSet() = default;
    explicit SourceSet(const QStringList &paths);

    void add(const QString &path);
    /// Whether path names one of the sources.
    bool contains(const QString &path) const;
    /// Whether the file known by id is one of the sources.
    bool contains(const FileIdentity &id) const { return m_ids.contains(id); }

private:
    QSet<FileIdentity> m_ids;
    QSet<QString> m_canonical;
};
