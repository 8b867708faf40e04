#pragma once

#include "task/outputguard.h"

#include <QString>
#include <QStringList>

class ExcelWorkbook;

/// Where the Excel jobs write their workbooks. A workbook is saved under a
/// temporary name in its target's folder and renamed into place only once
/// the office reports it written, so a failure never leaves a half-written
/// workbook under the final name; and the job's output guard is asked
/// before every save.
class WorkbookOutput
{
public:
    enum Result { Saved, IsSource, Failed, WrittenBefore };

    WorkbookOutput() = default;
    /// The job's guard, which outlives every copy of this output.
    explicit WorkbookOutput(OutputGuard *guard);

    /// Whether path names one of the sources (through links too).
    bool isSource(const QString &path) const { return m_guard && m_guard->isSource(path); }
    /// Saves book as path, replacing a file that is there. On Failed, *why
    /// gets the system's reason when the file's own writing gave one.
    Result save(ExcelWorkbook &book, const QString &path, QString *why = nullptr) const;

private:
    OutputGuard *m_guard = nullptr;
};
