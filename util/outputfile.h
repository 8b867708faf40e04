#pragma once

#include "util/fileidentity.h"

#include <QByteArray>
#include <QString>

#include <functional>

/// What happens to a file that stands under an output's final name.
enum class ExistingFile {
    Replace, // replaced whole, keeping its permissions; refused when it may not be written
    Keep,    // never replaced: the output then fails
};

/// One output file on its way to its final name. It is written into a
/// temporary in the target's folder (with no name at all where the file
/// system allows, so a killed job leaves nothing), and only commit() puts
/// the complete file under the final name, in one step. Dropped without a
/// commit, it leaves nothing and the target as it was. Jobs get theirs from
/// OutputPath, which asks the guard first.
class OutputFile
{
public:
    OutputFile() = default;
    OutputFile(OutputFile &&other) noexcept;
    OutputFile &operator=(OutputFile &&other) noexcept;
    OutputFile(const OutputFile &) = delete;
    OutputFile &operator=(const OutputFile &) = delete;
    ~OutputFile();

    /// Creates the temporary for target. False, with errorText(), when a
    /// folder stands at the target, the file there may not be replaced
    /// (existing), or the folder takes no new file. named asks for a
    /// temporary with a name even where none is needed.
    bool open(const QString &target, ExistingFile existing = ExistingFile::Replace, bool named = false);
    /// Marks the output as refused before anything was made, for why.
    void refuse(const QString &target, const QString &why);

    bool isOpen() const { return m_fd >= 0; }
    /// The descriptor to write the file through.
    int handle() const { return m_fd; }
    /// A path by which this process (and only this one) can open the
    /// temporary again, for writers that take a path: /proc/self/fd/N of
    /// an unnamed temporary, or the temporary's own name.
    QString writePath() const;
    const QString &targetPath() const { return m_target; }

    /// Gives the file size bytes, its blocks taken on the disk now: a full
    /// disk fails here, before anything is written, and the file system lays
    /// the file out in one piece. The writer fills the bytes in place and
    /// calls resize() when it ends up with another size. True where the
    /// file system cannot reserve (nothing is reserved then); false, with
    /// errorText(), when the disk has no room.
    bool reserve(qint64 size);
    /// Cuts or extends the file to size bytes.
    bool resize(qint64 size);

    /// Puts the complete file under its final name; the identity it gets
    /// there goes to the callback set by setOnLinked. False, with
    /// errorText(), when that fails; nothing is left then.
    bool commit();
    /// Drops what was written.
    void discard();

    /// Told the identity of every file this output puts in place.
    void setOnLinked(std::function<void(const FileIdentity &)> onLinked) { m_onLinked = std::move(onLinked); }

    /// The system's error number of the last failure, 0 for a refusal or none.
    int error() const { return m_error; }
    /// Why the last step failed, without the path.
    QString why() const { return m_why; }
    /// "target（why）", to show the user.
    QString errorText() const;

private:
    bool fail(int error);
    bool openUnnamed();
    bool openNamed();
    bool linkUnnamed(bool replace);
    bool keepPermissions(const QByteArray &path);

    QString m_target;
    QByteArray m_targetBytes;
    QByteArray m_folder;
    QByteArray m_temp; // the named temporary, empty when unnamed or none
    int m_fd = -1;
    bool m_unnamed = false;
    ExistingFile m_existing = ExistingFile::Replace;
    int m_error = 0;
    QString m_why;
    std::function<void(const FileIdentity &)> m_onLinked;
};
