#include "office/excelworkbook.h"

#include "office/excelsheets.h"
#include "office/officeobjects_p.h"
#include "office/unoconvert.h"

#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/util/Date.hpp>

namespace {

// Document settings that change what a cell's value is or shows.
const char *const valueSettings[] = {
    "NullDate",       "CalcAsShown",   "IsIterationEnabled", "IterationCount", "IterationEpsilon",
    "IgnoreCase",     "MatchWholeCell", "RegularExpressions", "Wildcards",      "LookUpLabels",
    "StandardDecimals",
};

} // namespace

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

bool ExcelWorkbook::date1904() const
{
    css::util::Date nullDate;
    if (!d)
        return false;
    d->session->call([&] {
        css::uno::Reference<css::beans::XPropertySet>(d->doc, css::uno::UNO_QUERY_THROW)
                ->getPropertyValue(rtl::OUString("NullDate"))
            >>= nullDate;
    });
    return nullDate.Year == 1904 && nullDate.Month == 1 && nullDate.Day == 1;
}

bool ExcelWorkbook::takeSettingsFrom(const ExcelWorkbook &source)
{
    if (!d || !source.d || d->session != source.d->session)
        return false;
    return d->session->call([&] {
        css::uno::Reference<css::beans::XPropertySet> from(source.d->doc, css::uno::UNO_QUERY_THROW);
        css::uno::Reference<css::beans::XPropertySet> to(d->doc, css::uno::UNO_QUERY_THROW);
        for (const char *name : valueSettings) {
            const rtl::OUString key = rtl::OUString::createFromAscii(name);
            if (!from->getPropertySetInfo()->hasPropertyByName(key))
                continue;
            const css::uno::Any value = from->getPropertyValue(key);
            if (to->getPropertyValue(key) != value)
                to->setPropertyValue(key, value);
        }
    });
}
