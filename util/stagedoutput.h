#pragma once

#include "util/stagedfile.h"

#include <QString>

/// An output file that appears under its name only when complete: the Qt
/// face of StagedFile. What is written goes to a temporary file in the
/// target's folder (unnamed where the file system allows); commit() puts it
/// under the target's name in one step, replacing a file that is there and
/// keeping its permissions. Until then the target is left as it was, and a
/// temporary file that is not committed is removed.
class StagedOutput
{
public:
    explicit StagedOutput(const QString &targetPath);
    ~StagedOutput();
    StagedOutput(const StagedOutput &) = delete;
    StagedOutput &operator=(const StagedOutput &) = delete;

    /// Creates the temporary file, open for writing through handle(). False
    /// when the folder takes no new file or a folder stands at the target.
    /// named asks for a temporary file with a name of its own, tempPath(),
    /// a short hidden name that keeps the target's extension.
    bool open(bool named = false);
    /// Descriptor of the temporary file, -1 when not open.
    int handle() const { return m_file.handle(); }
    /// Closes the descriptor of a named temporary file, for writers that
    /// write it by its path; false when closing reported a failed write.
    bool closeHandle();
    /// Puts the file under the target's name; false (the temporary file
    /// removed, the target untouched) when that fails.
    bool commit();
    /// Drops what was written; the target stays as it was.
    void discard() { m_file.discard(); }
    /// For writers that make a whole file by its path, as an office saves a
    /// document: write(tempPath()) on a new named temporary file, then
    /// commit. False when any step fails; the target then stays as it was.
    template<typename Write>
    bool writeByPath(Write &&write)
    {
        return open(true) && closeHandle() && write(tempPath()) && commit();
    }

    const QString &targetPath() const { return m_target; }
    /// The named temporary file; empty when none is open or it has no name.
    QString tempPath() const;
    /// The system's error number of the last failed open, close or commit.
    int error() const { return m_file.error(); }
    /// Why the last open, close or commit failed, in the system's words.
    QString errorString() const;

private:
    QString m_target;
    StagedFile m_file;
};
