/*
 * Implements the workbook collection of one office instance. Each call first checks for a null
 * handle, then hands the instance's session to the document helpers with the spreadsheet kind, so
 * only spreadsheet documents are created, opened, counted or closed.
 */
#include "office/excelworkbooks.h"

#include "office/excelworkbook.h"
#include "office/officeobjects_p.h"
#include "office/workbooksheetstates.h"

ExcelWorkbook ExcelWorkbooks::add()
{
    if (!d)
        return ExcelWorkbook();
    return OfficeObjects::document<ExcelWorkbook>(d->session, newDocument(*d->session, OfficeKind::Calc));
}

ExcelWorkbook ExcelWorkbooks::open(const QString &fileName, const QString &password)
{
    if (!d)
        return ExcelWorkbook();
    const auto doc = openDocumentFile(*d->session, fileName, password, OfficeKind::Calc);
    if (doc.is()) {
        // The very hidden state is read from the file itself and recorded in the session, where
        // ExcelWorksheet::veryHidden looks it up by sheet name.
        for (const QString &sheet : WorkbookSheetStates::veryHiddenSheets(fileName))
            d->session->setVeryHidden(doc, sheet, true);
    }
    return OfficeObjects::document<ExcelWorkbook>(d->session, doc);
}

bool ExcelWorkbooks::close()
{
    return d && closeAllDocuments(*d->session, OfficeKind::Calc);
}

int ExcelWorkbooks::count() const
{
    if (!d || !d->session->alive())
        return -1;
    return d->session->documents(OfficeKind::Calc).size();
}
