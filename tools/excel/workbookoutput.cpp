#include "tools/excel/workbookoutput.h"

#include "office/excelworkbook.h"

WorkbookOutput::WorkbookOutput(const OutputGuard *guard, OutputPath *path)
    : m_guard(guard)
    , m_path(path)
{
}

WorkbookOutput::Result WorkbookOutput::save(ExcelWorkbook &book, const QString &path, QString *why) const
{
    if (isSource(path)) {
        book.close();
        return IsSource;
    }
    OutputPath unguarded;
    // The file in the folder keeps the target's name, whose extension picks the format.
    OutputFolder out = (m_path ? *m_path : unguarded).createFolder(path, ExistingFile::Replace);
    bool ours = true;
    bool saved = out.isOpen();
    if (saved) {
        saved = book.saveAs(out.filePath());
        ours = saved;
    }
    // Closed before the file takes its name: the office keeps nothing of
    // it open, and its lock file goes with the folder.
    book.close();
    if (saved && out.commit())
        return Saved;
    if (why)
        *why = ours ? out.why() : QString();
    return Failed;
}
