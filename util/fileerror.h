#pragma once

#include <QString>

/// Why a file operation failed, from the system's error number, in words a
/// user can act on: Chinese for the common ones (a full disk, no permission,
/// a read-only file system, a name too long, a missing folder …), else the
/// system's own text.
QString systemErrorText(int error);
/// "path（why）": the file in its shown form and the reason.
QString fileErrorText(const QString &path, int error);
/// Why a folder takes no new file of about bytes bytes, as an error number
/// (0 when nothing speaks against it): for writers that do not tell the
/// system's reason themselves, asked after they failed. Space is counted as
/// an unprivileged user sees it.
int folderWriteError(const QString &folder, qint64 bytes);
