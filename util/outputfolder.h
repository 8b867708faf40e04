#pragma once

#include "util/outputfile.h"

#include <QByteArray>
#include <QString>

#include <functional>

/// An output that another process writes by its path, as an office saves a
/// document: a private folder of ours in the target's folder, in which the
/// file is made under the target's own name (so the writer sees the right
/// extension) together with whatever the writer puts beside it (an office's
/// lock and temporary files). commit() puts the file under its final name
/// and removes the folder with all it holds; dropped without a commit, the
/// folder goes and the target stays as it was. Jobs get theirs from
/// OutputPath, which asks the guard first.
class OutputFolder
{
public:
    OutputFolder() = default;
    OutputFolder(OutputFolder &&other) noexcept;
    OutputFolder &operator=(OutputFolder &&other) noexcept;
    OutputFolder(const OutputFolder &) = delete;
    OutputFolder &operator=(const OutputFolder &) = delete;
    ~OutputFolder();

    /// Creates the private folder for target. False, with errorText(), when
    /// a folder stands at the target, the file there may not be replaced
    /// (existing), or the target's folder takes no new folder.
    bool open(const QString &target, ExistingFile existing = ExistingFile::Replace);
    /// Marks the output as refused before anything was made, for why.
    void refuse(const QString &target, const QString &why);

    bool isOpen() const { return !m_folder.isEmpty(); }
    /// The private folder.
    QString folderPath() const;
    /// Where the writer makes the file: the folder and the target's name.
    QString filePath() const;
    const QString &targetPath() const { return m_target; }

    /// Copies the regular file source into filePath(), for a writer that
    /// changes a copy in place. False, with errorText() naming source or
    /// target, when that fails.
    bool copyIn(const QString &source);

    /// Puts the file at filePath() under its final name and removes the
    /// folder. False, with errorText(), when that fails (a file standing at
    /// a Keep target included); nothing is left then.
    bool commit();
    /// Removes the folder with everything in it.
    void discard();

    void setOnLinked(std::function<void(const FileIdentity &)> onLinked) { m_onLinked = std::move(onLinked); }

    int error() const { return m_error; }
    QString why() const { return m_why; }
    QString errorText() const;

private:
    bool fail(int error, const QString &path = QString());

    QString m_target;
    QByteArray m_targetBytes;
    QByteArray m_folder; // the private folder, empty when none
    QByteArray m_file;
    ExistingFile m_existing = ExistingFile::Replace;
    int m_error = 0;
    QString m_why;
    QString m_failedPath; // when a failure is not the target's own
    std::function<void(const FileIdentity &)> m_onLinked;
};
