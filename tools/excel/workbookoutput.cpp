#include "tools/excel/workbookoutput.h"

#include "office/excelworkbook.h"
#include "util/stagedoutput.h"

WorkbookOutput::WorkbookOutput(const QStringList &sources)
    : m_sources(sources)
{
}

WorkbookOutput::Result WorkbookOutput::save(ExcelWorkbook &book, const QString &path) const
{
    if (isSource(path))
        return IsSource;
    // The temporary name keeps the extension, by which the office picks the format.
    StagedOutput out(path);
    return out.writeByPath([&book](const QString &temp) { return book.saveAs(temp); }) ? Saved : Failed;
}
