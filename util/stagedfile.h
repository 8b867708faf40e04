#pragma once

#include <string>

/// The one way every tool, the PDF library included, writes an output file:
/// what is written goes to a temporary file in the target's folder, and only
/// commit() puts it under the target's name, in one step, replacing a file
/// that is there and keeping that file's permissions. Where the file system
/// allows, the temporary file has no name at all until the commit (O_TMPFILE),
/// so a job that is killed leaves nothing behind; elsewhere it is a short
/// hidden file of its own, removed on every way out but a crash. Plain C++ on
/// POSIX calls, so that the PDF library, which has no Qt, shares it.
///
/// Nothing is synced to disk: the rename keeps a half-written file from ever
/// standing under a final name, as with cp, split or qpdf.
class StagedFile
{
public:
    explicit StagedFile(std::string target);
    ~StagedFile();
    StagedFile(const StagedFile &) = delete;
    StagedFile &operator=(const StagedFile &) = delete;

    /// Creates the temporary file, open for writing through handle(); named
    /// true asks for a temporary file with a name (tempPath()), for writers
    /// that write by path. Made as any new file is (the umask applies).
    bool open(bool named = false);
    int handle() const { return m_fd; }
    /// Closes the descriptor of a named temporary file; false when closing
    /// reported a failed write.
    bool closeHandle();
    /// Puts the complete file under the target's name; false (the temporary
    /// file gone, the target as it was) when that fails.
    bool commit();
    /// Drops what was written; the target stays as it was.
    void discard();

    const std::string &target() const { return m_target; }
    /// The named temporary file; empty when none is open or it has no name.
    const std::string &tempPath() const { return m_temp; }
    /// The system's error number of the last failure, 0 when none.
    int error() const { return m_error; }

private:
    bool fail(int error);
    bool openUnnamed();
    bool openNamed();
    bool linkUnnamed(bool replace);
    bool renameInPlace(const std::string &from);

    std::string m_target;
    std::string m_folder;
    std::string m_temp;
    int m_fd = -1;
    int m_error = 0;
    bool m_unnamed = false;
};
