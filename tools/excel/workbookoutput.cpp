#include "tools/excel/workbookoutput.h"

#include "office/excelworkbook.h"
#include "util/stagedoutput.h"

WorkbookOutput::WorkbookOutput(OutputGuard *guard)
    : m_guard(guard)
{
}

WorkbookOutput::Result WorkbookOutput::save(ExcelWorkbook &book, const QString &path, QString *why) const
{
    if (isSource(path))
        return IsSource;
    if (m_guard && !m_guard->admit(path).isEmpty())
        return WrittenBefore;
    // The temporary name keeps the extension, by which the office picks the format.
    StagedOutput out(path);
    bool officeFailed = false;
    if (out.writeByPath([&](const QString &temp) { return book.saveAs(temp) || (officeFailed = true, false); }))
        return Saved;
    if (why && !officeFailed)
        *why = out.errorString();
    return Failed;
}
