#include "office/excelworkbook.h"

#include "office/excelsheets.h"
#include "office/officeobjects_p.h"

ExcelSheets ExcelWorkbook::worksheets() const
{
    ExcelSheets sheets;
    if (d && d->session->alive())
        sheets = OfficeObjects::make<ExcelSheets>(d);
    return sheets;
}

ExcelSheets ExcelWorkbook::sheets() const
{
    return worksheets();
}

bool ExcelWorkbook::saveAs(const QString &fileName, const QString &password)
{
    return d && storeDocument(*d->session, d->doc, fileName, password, OfficeKind::Calc);
}

bool ExcelWorkbook::save()
{
    return d && storeDocumentInPlace(*d->session, d->doc);
}

bool ExcelWorkbook::close()
{
    return d && closeTrackedDocument(*d->session, d->doc);
}
