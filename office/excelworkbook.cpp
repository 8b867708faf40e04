#include "office/excelworkbook.h"

#include "office/excelsheets.h"
#include "office/officeobjects_p.h"

#include <com/sun/star/frame/XStorable.hpp>

ExcelWorkbook::ExcelWorkbook() = default;

bool ExcelWorkbook::isNull() const
{
    return !d;
}

void ExcelWorkbook::clear()
{
    d.reset();
}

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
    if (!d || !d->session->alive())
        return false;
    return storeDocument(*d->session, css::uno::Reference<css::lang::XComponent>(d->doc, css::uno::UNO_QUERY),
                         fileName, password, OfficeKind::Calc);
}

bool ExcelWorkbook::save()
{
    if (!d)
        return false;
    return d->session->call([&] {
        css::uno::Reference<css::frame::XStorable>(d->doc, css::uno::UNO_QUERY_THROW)->store();
    });
}

bool ExcelWorkbook::close()
{
    if (!d || !d->session->alive())
        return false;
    const css::uno::Reference<css::lang::XComponent> doc(d->doc, css::uno::UNO_QUERY);
    OfficeSession::closeDocument(doc);
    d->session->dropDocument(doc);
    return true;
}
