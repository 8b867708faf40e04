#pragma once

#include "task/outputguard.h"
#include "util/outputfile.h"
#include "util/outputfolder.h"

#include <QSet>
#include <QString>

/// The one way a job writes a file. For every output it asks the job's
/// guard, clears the target's folder of temporaries that killed jobs of
/// ours left there (once per folder and job), and hands out the temporary
/// to write: an OutputFile for what this process writes itself, an
/// OutputFolder for what another process saves by path. Only the commit of
/// that temporary puts the complete file under its final name, and only
/// then does the guard count the name as taken, by the identity the file
/// got: a failed output claims nothing and leaves nothing. Every failure
/// says which file and why ("path（why）", errorText()).
class OutputPath
{
public:
    /// guard: the job's, which outlives this path; none asks nothing.
    explicit OutputPath(OutputGuard *guard = nullptr);
    OutputPath(const OutputPath &) = delete;
    OutputPath &operator=(const OutputPath &) = delete;

    /// Why target may not be written (the guard's answer), empty when it
    /// may: for jobs that refuse a whole row before they write any of it.
    QString check(const QString &target) const;

    /// The temporary for target, open for writing (isOpen()), or refused
    /// or failed with its errorText().
    OutputFile create(const QString &target, ExistingFile existing = ExistingFile::Replace);
    /// A private folder for target, in which another process makes the
    /// file (OutputFolder::filePath()), or refused or failed.
    OutputFolder createFolder(const QString &target, ExistingFile existing = ExistingFile::Replace);

private:
    void sweep(const QString &target);

    OutputGuard *m_guard;
    QSet<FileIdentity> m_swept;
};
