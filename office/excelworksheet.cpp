/*
 * Implements one sheet of a workbook over the office's spreadsheet API, running each office call
 * through the session's call wrapper, whose result serves as success. The session also keeps a
 * very hidden record per document and sheet name, so renaming, showing, removing and pasting
 * update that record along with the sheet. paste takes the session's last copied range and either
 * swaps this sheet for a copy of a whole sheet or copies a range to A1 through a temporary sheet.
 * The range getters build range data that shares this sheet's session, document and sheet.
 */
#include "office/excelworksheet.h"

#include "office/excelrange.h"
#include "office/excelcells_p.h"
#include "office/officeobjects_p.h"
#include "office/unoconvert.h"

#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/container/XNamed.hpp>
#include <com/sun/star/frame/XController.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/sheet/XCellRangeAddressable.hpp>
#include <com/sun/star/sheet/XCellRangeMovement.hpp>
#include <com/sun/star/sheet/XSheetCellCursor.hpp>
#include <com/sun/star/sheet/XSpreadsheetView.hpp>
#include <com/sun/star/sheet/XSpreadsheets2.hpp>
#include <com/sun/star/sheet/XUsedAreaCursor.hpp>

namespace {

rtl::OUString sheetName(const css::uno::Reference<css::sheet::XSpreadsheet> &sheet)
{
    return css::uno::Reference<css::container::XNamed>(sheet, css::uno::UNO_QUERY_THROW)->getName();
}

// A linear search by name; -1 when no sheet has that name.
sal_Int32 sheetIndex(const css::uno::Reference<css::sheet::XSpreadsheetDocument> &doc, const rtl::OUString &name)
{
    css::uno::Reference<css::container::XIndexAccess> sheets(doc->getSheets(), css::uno::UNO_QUERY_THROW);
    for (sal_Int32 i = 0; i < sheets->getCount(); ++i) {
        css::uno::Reference<css::container::XNamed> named(sheets->getByIndex(i), css::uno::UNO_QUERY_THROW);
        if (named->getName() == name)
            return i;
    }
    return -1;
}

// A copy of a sheet of the same or another workbook of the instance, put at
// position into doc; its index there.
sal_Int32 copySheetInto(const css::uno::Reference<css::sheet::XSpreadsheetDocument> &doc,
                        const css::uno::Reference<css::sheet::XSpreadsheetDocument> &source,
                        const rtl::OUString &name, sal_Int32 position)
{
    css::uno::Reference<css::sheet::XSpreadsheets2> sheets(doc->getSheets(), css::uno::UNO_QUERY_THROW);
    // Within one document the office copies by name, so the copy needs a free name: for a sheet
    // Data, the first of Data_1, Data_2 and so on that is not yet taken.
    if (doc == source) {
        rtl::OUString copyName;
        for (int i = 1;; ++i) {
            copyName = name + toOU(QStringLiteral("_%1").arg(i));
            if (!sheets->hasByName(copyName))
                break;
        }
        // copyByName takes the position as a 16-bit index, and the copy's index is then found by
        // its new name.
        sheets->copyByName(name, copyName, static_cast<sal_Int16>(position));
        return sheetIndex(doc, copyName);
    }
    return sheets->importSheet(source, name, position);
}

} // namespace

QString ExcelWorksheet::name() const
{
    QString text;
    if (d)
        d->session->call([&] { text = fromOU(sheetName(d->sheet)); });
    return text;
}

bool ExcelWorksheet::setName(const QString &name)
{
    if (!d)
        return false;
    bool taken = false;
    QString oldName;
    const bool ok = d->session->call([&] {
        css::uno::Reference<css::container::XNamed> named(d->sheet, css::uno::UNO_QUERY_THROW);
        oldName = fromOU(named->getName());
        named->setName(toOU(name));
        // The office ignores a name it cannot give rather than complaining.
        taken = named->getName() == toOU(name);
    });
    // A refused name is not a failed call, so the reason is recorded here.
    if (ok && !taken)
        d->session->setLastError(QStringLiteral("the sheet name cannot be given: ") + name);
    // The very hidden record is keyed by name, so it moves from the old name to the new one; when
    // the name did not change, nothing moves.
    if (ok && taken && oldName != name && d->session->isVeryHidden(d->doc, oldName)) {
        d->session->setVeryHidden(d->doc, oldName, false);
        d->session->setVeryHidden(d->doc, name, true);
    }
    return ok && taken;
}

bool ExcelWorksheet::visible() const
{
    bool shown = false;
    if (d) {
        d->session->call([&] {
            css::uno::Reference<css::beans::XPropertySet>(d->sheet, css::uno::UNO_QUERY_THROW)
                    ->getPropertyValue(rtl::OUString("IsVisible"))
                >>= shown;
        });
    }
    return shown;
}

bool ExcelWorksheet::veryHidden() const
{
    // The session's record counts only while the office itself reports the sheet hidden.
    return d && !visible() && d->session->isVeryHidden(d->doc, name());
}

bool ExcelWorksheet::setVisible(bool visible)
{
    if (!d)
        return false;
    // Showing clears the record first, so veryHidden is false afterwards even when the office
    // refuses to show the sheet.
    if (visible)
        d->session->setVeryHidden(d->doc, name(), false);
    bool now = !visible;
    const bool ok = d->session->call([&] {
        css::uno::Reference<css::beans::XPropertySet> props(d->sheet, css::uno::UNO_QUERY_THROW);
        props->setPropertyValue(rtl::OUString("IsVisible"), css::uno::Any(visible));
        // The property is read back because the office may leave it unchanged without raising an
        // error.
        props->getPropertyValue(rtl::OUString("IsVisible")) >>= now;
    });
    return ok && now == visible;
}

bool ExcelWorksheet::remove()
{
    if (!d)
        return false;
    QString removed;
    const bool ok = d->session->call([&] {
        const rtl::OUString name = sheetName(d->sheet);
        d->doc->getSheets()->removeByName(name);
        removed = fromOU(name);
    });
    // The record is dropped only after a successful removal, so a later sheet given the same name
    // does not inherit it.
    if (ok)
        d->session->setVeryHidden(d->doc, removed, false);
    return ok;
}

bool ExcelWorksheet::select()
{
    if (!d)
        return false;
    // This needs the document's current controller to be a spreadsheet view; otherwise the query
    // throws and call reports failure.
    return d->session->call([&] {
        css::uno::Reference<css::frame::XModel> model(d->doc, css::uno::UNO_QUERY_THROW);
        css::uno::Reference<css::sheet::XSpreadsheetView> view(model->getCurrentController(), css::uno::UNO_QUERY_THROW);
        view->setActiveSheet(d->sheet);
    });
}

bool ExcelWorksheet::paste(int *replaced)
{
    if (!d)
        return false;
    OfficeSession &session = *d->session;
    if (!session.hasCopied()) {
        session.setLastError(QStringLiteral("nothing has been copied"));
        return false;
    }
    const OfficeSession::CopiedRange copied = session.copied();
    css::uno::Reference<css::sheet::XSpreadsheet> copyOfSheet;
    int values = 0;
    const bool ok = session.call([&] {
        const auto sheets = d->doc->getSheets();
        css::uno::Reference<css::container::XIndexAccess> index(sheets, css::uno::UNO_QUERY_THROW);
        const rtl::OUString targetName = sheetName(d->sheet);
        const sal_Int32 position = sheetIndex(d->doc, targetName);
        if (copied.wholeSheet) {
            // The copy takes the place and the name of this sheet, so formats,
            // sizes and objects come along as a whole-sheet paste brings them.
            const sal_Int32 at = copySheetInto(d->doc, copied.document, toOU(copied.sheetName), position);
            css::uno::Reference<css::sheet::XSpreadsheet> copy(index->getByIndex(at), css::uno::UNO_QUERY_THROW);
            // The original is removed only once the copy exists, which frees its name for the
            // copy.
            sheets->removeByName(targetName);
            css::uno::Reference<css::container::XNamed>(copy, css::uno::UNO_QUERY_THROW)->setName(targetName);
            copyOfSheet = copy;
            const css::uno::Reference<css::sheet::XSpreadsheet> original(
                copied.document->getSheets()->getByName(toOU(copied.sheetName)), css::uno::UNO_QUERY_THROW);
            takeVisibility(original, copy);
            // The very hidden record follows the source sheet, now under this sheet's name.
            session.setVeryHidden(d->doc, fromOU(targetName), session.isVeryHidden(copied.document, copied.sheetName));
            localizeSheetReferences(d->doc, fromOU(css::uno::Reference<css::frame::XModel>(
                                                       copied.document, css::uno::UNO_QUERY_THROW)->getURL()));
            css::table::CellRangeAddress area;
            // Results are compared over the source's used area at the same addresses in the copy;
            // when usedArea finds none, no result is checked and values stays 0.
            if (usedArea(original, &area))
                values = keepSourceResults(copied.document, original, area, d->doc, copy, area.StartColumn, area.StartRow);
            return;
        }
        // For a range, the source sheet is first copied to the end of this document, because
        // copyRange copies between sheets of one document.
        const sal_Int32 at = copySheetInto(d->doc, copied.document, toOU(copied.sheetName), index->getCount());
        css::uno::Reference<css::sheet::XSpreadsheet> temp(index->getByIndex(at), css::uno::UNO_QUERY_THROW);
        const rtl::OUString tempName = sheetName(temp);
        css::table::CellRangeAddress source = copied.address;
        // Only the sheet index changes: the temporary copy holds the source's cells at the same
        // rows and columns.
        source.Sheet = static_cast<sal_Int16>(at);
        css::table::CellAddress target;
        target.Sheet = static_cast<sal_Int16>(sheetIndex(d->doc, targetName));
        target.Column = 0;
        target.Row = 0;
        // The temporary sheet is removed on both paths, and the exception is rethrown so that call
        // still reports failure.
        try {
            css::uno::Reference<css::sheet::XCellRangeMovement>(d->sheet, css::uno::UNO_QUERY_THROW)->copyRange(target, source);
        } catch (...) {
            sheets->removeByName(tempName);
            throw;
        }
        sheets->removeByName(tempName);
        const css::uno::Reference<css::sheet::XSpreadsheet> original(
            copied.document->getSheets()->getByName(toOU(copied.sheetName)), css::uno::UNO_QUERY_THROW);
        // Source results are compared from the copied address onto this sheet starting at column
        // 0, row 0.
        values = keepSourceResults(copied.document, original, copied.address, d->doc, d->sheet, 0, 0);
    });
    // Only a whole-sheet paste replaces the sheet, so the handle moves to the copy; the old
    // reference names a removed sheet.
    if (ok && copyOfSheet.is())
        d->sheet = copyOfSheet;
    if (ok && replaced)
        *replaced = values;
    return ok;
}

static ExcelRange makeRange(const std::shared_ptr<ExcelWorksheetData> &sheet,
                            const css::uno::Reference<css::table::XCellRange> &range, bool wholeSheet);

ExcelRange ExcelWorksheet::usedRange() const
{
    if (!d)
        return ExcelRange();
    css::uno::Reference<css::table::XCellRange> range;
    d->session->call([&] {
        // The cursor is shrunk to the start of the used area and then stretched to its end, so its
        // address spans the used cells.
        css::uno::Reference<css::sheet::XSheetCellCursor> cursor = d->sheet->createCursor();
        css::uno::Reference<css::sheet::XUsedAreaCursor> used(cursor, css::uno::UNO_QUERY_THROW);
        used->gotoStartOfUsedArea(false);
        used->gotoEndOfUsedArea(true);
        const auto address = css::uno::Reference<css::sheet::XCellRangeAddressable>(cursor, css::uno::UNO_QUERY_THROW)->getRangeAddress();
        range = d->sheet->getCellRangeByPosition(address.StartColumn, address.StartRow, address.EndColumn, address.EndRow);
    });
    return makeRange(d, range, false);
}

ExcelRange ExcelWorksheet::cells() const
{
    if (!d)
        return ExcelRange();
    return makeRange(d, css::uno::Reference<css::table::XCellRange>(d->sheet, css::uno::UNO_QUERY), true);
}

ExcelRange ExcelWorksheet::range(const QString &cell1) const
{
    // A blank address is refused before it reaches the office; an address the office cannot parse
    // makes call fail, which leaves range empty and gives a null result.
    if (!d || cell1.trimmed().isEmpty())
        return ExcelRange();
    css::uno::Reference<css::table::XCellRange> range;
    d->session->call([&] { range = d->sheet->getCellRangeByName(toOU(cell1.trimmed())); });
    return makeRange(d, range, false);
}

static ExcelRange makeRange(const std::shared_ptr<ExcelWorksheetData> &sheet,
                            const css::uno::Reference<css::table::XCellRange> &range, bool wholeSheet)
{
    // A null reference from a failed lookup gives a null range, and so does a failed address read.
    if (!range.is())
        return ExcelRange();
    auto data = std::make_shared<ExcelRangeData>();
    const bool ok = sheet->session->call([&] {
        data->address = css::uno::Reference<css::sheet::XCellRangeAddressable>(range, css::uno::UNO_QUERY_THROW)->getRangeAddress();
    });
    if (!ok)
        return ExcelRange();
    // The range copies the sheet reference as it is now, so a later paste that swaps this
    // worksheet's sheet leaves the range on the old one.
    data->session = sheet->session;
    data->doc = sheet->doc;
    data->sheet = sheet->sheet;
    data->range = range;
    data->wholeSheet = wholeSheet;
    return OfficeObjects::make<ExcelRange>(data);
}
