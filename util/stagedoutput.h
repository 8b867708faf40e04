#pragma once

#include "util/outputfolder.h"

#include <QString>

/// A document that another process saves by its path (the office) put in
/// place safely: saved into a private folder of ours beside the target,
/// then moved under the target's name, replacing a file that is there and
/// keeping its permissions; a file marked read-only is not replaced.
/// Temporaries that a killed job left in the folder are removed first. The
/// office writers' way onto the output path until they take OutputPath.
class StagedOutput
{
public:
    explicit StagedOutput(const QString &targetPath);

    /// write(path) saves the document at path; true when it did. False when
    /// any step fails; the target then stays as it was, and errorString()
    /// says why unless write itself failed.
    template<typename Write>
    bool writeByPath(Write &&write)
    {
        QString path;
        if (!begin(&path))
            return false;
        return write(path) ? finish() : (abandon(), false);
    }

    const QString &targetPath() const { return m_target; }
    /// Why the last step of our own failed, in the system's words.
    QString errorString() const { return m_error; }

private:
    bool begin(QString *path);
    bool finish();
    void abandon();

    QString m_target;
    QString m_error;
    OutputFolder m_folder;
};
