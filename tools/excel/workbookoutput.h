#pragma once

#include "util/sourceset.h"

#include <QString>
#include <QStringList>

class ExcelWorkbook;

/// Where the Excel jobs write their workbooks. A workbook is saved under a
/// temporary name in its target's folder and renamed into place only once
/// the office reports it written, so a failure never leaves a half-written
/// workbook under the final name; and no output may replace one of the
/// job's sources.
class WorkbookOutput
{
public:
    enum Result { Saved, IsSource, Failed };

    WorkbookOutput() = default;
    explicit WorkbookOutput(const QStringList &sources);

    /// Whether path names one of the sources (through links too).
    bool isSource(const QString &path) const { return m_sources.contains(path); }
    /// Saves book as path, replacing a file that is there.
    Result save(ExcelWorkbook &book, const QString &path) const;

private:
    SourceSet m_sources;
};
