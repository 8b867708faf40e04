#pragma once

#include <QByteArray>
#include <QString>

// The temporaries that our outputs pass through before they stand under
// their final names. One that needs a name is called ".tessellon-<pid>-<tag>"
// (a file keeps its target's extension), so that a later job can tell ours
// from the user's files and whose process made it.

/// A new name for a temporary of this process, with suffix appended (the
/// target's extension, or nothing). File-system bytes.
QByteArray temporaryName(const QByteArray &suffix = QByteArray());

/// The process that made the temporary called name, or 0 when name is not
/// one of ours.
qint64 temporaryOwner(const QByteArray &name);

/// Removes the temporary at path, a file or a folder with all it holds,
/// never following a link inside.
void removeTemporary(const QByteArray &path);

/// Removes from folder every temporary of ours, file or folder with all it
/// holds, whose process no longer runs: what a killed job left behind.
/// Nothing else is touched, and links inside are never followed.
void removeDeadTemporaries(const QString &folder);
