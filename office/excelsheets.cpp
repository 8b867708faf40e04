/*
 * Exposes a workbook's collection of sheets: counting them, fetching one by its one-based index,
 * and appending a new one. Every office sheet found or created is wrapped into an ExcelWorksheet
 * that shares the workbook's session and document. Office calls run inside session->call, and a
 * failure yields -1 or an empty ExcelWorksheet.
 */
#include "office/excelsheets.h"

#include "office/excelworksheet.h"
#include "office/officeobjects_p.h"
#include "office/unoconvert.h"

#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/container/XNameContainer.hpp>
#include <com/sun/star/sheet/XSpreadsheets.hpp>

static ExcelWorksheet worksheet(const std::shared_ptr<ExcelWorkbookData> &book,
                                const css::uno::Reference<css::sheet::XSpreadsheet> &sheet)
{
    auto data = std::make_shared<ExcelWorksheetData>();
    data->session = book->session;
    data->doc = book->doc;
    data->sheet = sheet;
    return OfficeObjects::make<ExcelWorksheet>(data);
}

int ExcelSheets::count() const
{
    int n = -1;
    if (d) {
        d->session->call([&] {
            css::uno::Reference<css::container::XIndexAccess> sheets(d->doc->getSheets(), css::uno::UNO_QUERY_THROW);
            n = sheets->getCount();
        });
    }
    return n;
}

ExcelWorksheet ExcelSheets::item(int index) const
{
    ExcelWorksheet sheet;
    // Indexes below 1 are refused here, and index 1 maps to the office's index 0.
    if (!d || index < 1)
        return sheet;
    css::uno::Reference<css::sheet::XSpreadsheet> found;
    d->session->call([&] {
        css::uno::Reference<css::container::XIndexAccess> sheets(d->doc->getSheets(), css::uno::UNO_QUERY_THROW);
        // An index past the last sheet leaves found null and the returned sheet empty, without
        // asking the office for it.
        if (index <= sheets->getCount())
            found.set(sheets->getByIndex(index - 1), css::uno::UNO_QUERY);
    });
    if (found.is()) {
        sheet = worksheet(d, found);
    }
    return sheet;
}

ExcelWorksheet ExcelSheets::add()
{
    ExcelWorksheet sheet;
    if (!d)
        return sheet;
    css::uno::Reference<css::sheet::XSpreadsheet> added;
    d->session->call([&] {
        const auto sheets = d->doc->getSheets();
        css::uno::Reference<css::container::XIndexAccess> index(sheets, css::uno::UNO_QUERY_THROW);
        const sal_Int32 n = index->getCount();
        // The office names new sheets after its locale; a plain free name
        // keeps the result the same everywhere.
        rtl::OUString name;
        // The search starts after the current count: with 3 sheets it tries Sheet4, and if that
        // name is taken, Sheet5, and so on.
        for (sal_Int32 i = n + 1;; ++i) {
            name = toOU(QStringLiteral("Sheet%1").arg(i));
            if (!sheets->hasByName(name))
                break;
        }
        // Position n is one past the last index, so the new sheet goes last.
        sheets->insertNewByName(name, static_cast<sal_Int16>(n));
        // The sheet is fetched back by the name it was given.
        added.set(sheets->getByName(name), css::uno::UNO_QUERY_THROW);
    });
    if (added.is()) {
        sheet = worksheet(d, added);
    }
    return sheet;
}
