#pragma once

#include <QString>

/// An output file that appears under its name only when complete. The bytes
/// go to a new temporary file in the target's folder, which commit() renames
/// over the target in one step; until then an existing file of that name is
/// left as it was, and a staged file that is not committed is removed.
class StagedFile
{
public:
    explicit StagedFile(const QString &targetPath);
    ~StagedFile();
    StagedFile(const StagedFile &) = delete;
    StagedFile &operator=(const StagedFile &) = delete;

    /// Creates the temporary file; false when the folder takes no new file.
    bool open();
    /// Descriptor of the temporary file, -1 when not open.
    int handle() const { return m_fd; }
    /// Closes the temporary file and renames it to the target; false (the
    /// temporary file removed, the target untouched) when either fails.
    bool commit();
    /// Drops what was written; the target stays as it was.
    void discard();

    const QString &targetPath() const { return m_target; }
    const QString &tempPath() const { return m_temp; }

private:
    QString m_target;
    QString m_temp;
    int m_fd = -1;
};
