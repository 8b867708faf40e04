#pragma once

#include <QString>

/// Why a file operation failed, from the system's error number, in words a
/// user can act on: "磁盘空间不足" for a full disk or quota, else the
/// system's own text.
QString systemErrorText(int error);
/// "path（why）": the file in its shown form and the reason.
QString fileErrorText(const QString &path, int error);
