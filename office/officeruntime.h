#pragma once

#include <QString>

/// Where the office is installed and the local UNO runtime that talks to its
/// instances. The runtime is made once per process and shared by every job.
class OfficeRuntime
{
public:
    /// The office's program folder (soffice.bin, types.rdb), the Debian
    /// package's fixed place; never taken from the user's environment.
    static QString programDir();
    /// The office program that instances run.
    static QString officeProgram();
    /// Makes instances run another program; empty restores the installed one.
    /// Lets tests stand for a machine without the office.
    static void setOfficeProgramForTesting(const QString &path);

    /// Bootstraps the local UNO runtime on first use; thread-safe. On failure
    /// returns false and leaves the platform's error number in errno.
    static bool prepare();
};
