#pragma once

#include "util/outputfile.h"

#include <QByteArray>
#include <QString>

// The last step of every output, shared by OutputFile and OutputFolder:
// whether a final name may take the output, and putting a finished file
// under it. Paths are file-system bytes.

/// The folder of a target path: what comes before its last "/".
QByteArray folderOfTarget(const QByteArray &target);

/// Why the file at target may not be replaced (or, with Keep, stands
/// there at all), else empty; *error gets the error number, 0 for a rule.
QString finalNameProblem(const QByteArray &target, ExistingFile existing, int *error);

/// Renames the finished file from (in the target's folder) to target: over
/// a file that is there, keeping that file's permissions (Replace), or only
/// when no file is there (Keep). False with *error; from is then removed.
bool moveIntoPlace(const QByteArray &from, const QByteArray &target, ExistingFile existing, int *error);

/// The permissions a replaced file had, put on the finished file open at fd
/// (or, fd < 0, at path): a private file must not come back readable by all.
/// False with *error only when the new file would be more open than the old.
bool takeOverPermissions(const QByteArray &target, int fd, const QByteArray &path, int *error);
