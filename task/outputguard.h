#pragma once

#include "util/fileidentity.h"
#include "util/sourceset.h"

#include <QSet>
#include <QString>
#include <QStringList>

/// What a job asks before it makes a file under a name: an output may not
/// be one of the files the job was given, nor an output this job has
/// already put in place. Both are known by identity (device and inode), so
/// a link or another spelling of the name (a case-insensitive file system)
/// counts too. A file left by an earlier run may be replaced.
class OutputGuard
{
public:
    OutputGuard() = default;
    /// The files the job reads, as its rows or its section list them.
    explicit OutputGuard(const QStringList &sources);

    /// Empty when path may be written; else why not, without the path.
    QString check(const QString &path) const;
    /// Notes an output as put in place by this job, by the identity it got.
    void record(const FileIdentity &linked);

    /// Whether path names one of the job's files.
    bool isSource(const QString &path) const { return m_sources.contains(path); }

private:
    SourceSet m_sources;
    QSet<FileIdentity> m_linked;
};
