#pragma once

#include "util/sourceset.h"

#include <QSet>
#include <QString>
#include <QStringList>

/// What every job asks before it creates or replaces a file: an output may
/// not be one of the files the job was given (known by device and inode, so
/// links and other spellings count), nor a file this job has already
/// written, as two sources whose parts get the same names would make it.
/// A file left by an earlier run may be replaced.
class OutputGuard
{
public:
    OutputGuard() = default;
    /// The files the job reads, as its rows or its section list them.
    explicit OutputGuard(const QStringList &sources);

    /// Empty when path may be written; else why not, without the path.
    QString check(const QString &path) const;
    /// Notes path as written by this job.
    void claim(const QString &path);
    /// check, and claim when the answer is yes.
    QString admit(const QString &path);

    /// Whether path names one of the job's files.
    bool isSource(const QString &path) const { return m_sources.contains(path); }

private:
    static QString keyOf(const QString &path);

    SourceSet m_sources;
    QSet<QString> m_written;
};
