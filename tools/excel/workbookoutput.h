#pragma once

#include "task/outputpath.h"

#include <QString>

class ExcelWorkbook;

/// How the Excel jobs put a workbook under its name: through the job's
/// output path. The office saves into a private folder beside the target,
/// the workbook is closed, and only then does the file take its name, so a
/// failed save claims no name and leaves nothing; a killed job leaves only
/// that folder, which the next job into the folder clears.
class WorkbookOutput
{
public:
    enum Result { Saved, IsSource, Failed };

    WorkbookOutput() = default;
    /// The job's guard and output path, which outlive every copy of this.
    WorkbookOutput(const OutputGuard *guard, OutputPath *path);

    /// Whether path names one of the sources (through links too).
    bool isSource(const QString &path) const { return m_guard && m_guard->isSource(path); }
    /// Saves book as path, replacing a file of an earlier run that may be
    /// written, and closes book whatever happens. On Failed, *why gets our
    /// own reason, and stays empty when the office's save failed (its reason
    /// is the office's last file failure).
    Result save(ExcelWorkbook &book, const QString &path, QString *why = nullptr) const;

private:
    const OutputGuard *m_guard = nullptr;
    OutputPath *m_path = nullptr;
};
