#pragma once

#include <QString>

/// An output file that appears under its name only when complete. What is
/// written goes to a new temporary file in the target's folder, under a
/// short hidden name of its own that keeps the target's extension (an
/// office picks the format it writes by it); commit() renames that file over
/// the target in one step, replacing a file that is there. Until then the
/// target is left as it was, and a temporary file that is not committed is
/// removed.
class StagedOutput
{
public:
    explicit StagedOutput(const QString &targetPath);
    ~StagedOutput();
    StagedOutput(const StagedOutput &) = delete;
    StagedOutput &operator=(const StagedOutput &) = delete;

    /// Creates the temporary file, made as any new file is (the umask
    /// applies) and open for writing through handle(). False when the folder
    /// takes no new file or a folder stands at the target.
    bool open();
    /// Descriptor of the temporary file, -1 when not open.
    int handle() const { return m_fd; }
    /// Closes the descriptor, for writers that write the temporary file by
    /// its path; false when closing reported a failed write.
    bool closeHandle();
    /// Closes the temporary file and renames it to the target, which keeps
    /// the permissions of a file it replaces; false (the temporary file
    /// removed, the target untouched) when either fails.
    bool commit();
    /// Drops what was written; the target stays as it was.
    void discard();
    /// For writers that make a whole file by its path, as an office saves a
    /// document: write(tempPath()) on a new temporary file, then commit.
    /// False when any step fails; the target then stays as it was.
    template<typename Write>
    bool writeByPath(Write &&write)
    {
        return open() && closeHandle() && write(m_temp) && commit();
    }

    const QString &targetPath() const { return m_target; }
    /// The temporary file; empty when none is open.
    const QString &tempPath() const { return m_temp; }
    /// Why the last open or commit failed, in the system's words.
    QString errorString() const { return m_error; }

private:
    bool failWith(int error);

    QString m_target;
    QString m_temp;
    QString m_error;
    int m_fd = -1;
};
