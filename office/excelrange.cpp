/*
 * Answers Excel's `Range` calls for the rectangle held in d, which carries the session, document,
 * sheet, range and zero-based address. Every call into the office runs inside d->session->call,
 * and its bool result decides failure. Position and size come from the stored address alone, and
 * the content readers look only at the range's top-left cell. copy() without a destination only
 * records the range in the session. copy with a destination puts the cells down, then replaces
 * formulas whose results changed by the source cells' results.
 */
#include "office/excelrange.h"

#include "office/excelcells_p.h"
#include "office/officeobjects_p.h"
#include "office/unoconvert.h"

#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/lang/DisposedException.hpp>
#include <com/sun/star/container/XNamed.hpp>
#include <com/sun/star/sheet/CellFlags.hpp>
#include <com/sun/star/sheet/FormulaResult.hpp>
#include <com/sun/star/sheet/XCellRangeMovement.hpp>
#include <com/sun/star/sheet/XCellRangesQuery.hpp>
#include <com/sun/star/sheet/XSheetCellRangeContainer.hpp>
#include <com/sun/star/sheet/XSpreadsheets2.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/table/CellContentType.hpp>
#include <com/sun/star/table/XCell.hpp>
#include <com/sun/star/text/XText.hpp>
#include <com/sun/star/sheet/XCellRangeAddressable.hpp>

#include <algorithm>

int ExcelRange::row() const
{
    // The address is zero-based, so StartRow 0 gives row 1. A handle without data gives -1.
    return d ? d->address.StartRow + 1 : -1;
}

int ExcelRange::column() const
{
    return d ? d->address.StartColumn + 1 : -1;
}

int ExcelRange::rowCount() const
{
    // Both ends count, so StartRow 2 and EndRow 4 give 3 rows.
    return d ? d->address.EndRow - d->address.StartRow + 1 : -1;
}

int ExcelRange::columnCount() const
{
    return d ? d->address.EndColumn - d->address.StartColumn + 1 : -1;
}

QVariant ExcelRange::value() const
{
    QVariant v;
    if (!d)
        return v;
    d->session->call([&] {
        // (0, 0) is relative to the range, so this is its top-left cell, whatever the range's
        // size.
        const auto cell = d->range->getCellByPosition(0, 0);
        switch (cell->getType()) {
        case css::table::CellContentType_EMPTY:
            break;
        case css::table::CellContentType_VALUE:
            v = cell->getValue();
            break;
        case css::table::CellContentType_TEXT:
            v = fromOU(css::uno::Reference<css::text::XText>(cell, css::uno::UNO_QUERY_THROW)->getString());
            break;
        // The office reports the result's kind only through FormulaResultType2. Only a numeric
        // result is read as a double; text and error results come back as the cell's shown string.
        case css::table::CellContentType_FORMULA: {
            css::uno::Reference<css::beans::XPropertySet> props(cell, css::uno::UNO_QUERY_THROW);
            sal_Int32 type = 0;
            props->getPropertyValue(rtl::OUString("FormulaResultType2")) >>= type;
            if (type == css::sheet::FormulaResult::VALUE)
                v = cell->getValue();
            else
                v = fromOU(css::uno::Reference<css::text::XText>(cell, css::uno::UNO_QUERY_THROW)->getString());
            break;
        }
        default:
            break;
        }
    });
    return v;
}

QString ExcelRange::text() const
{
    QString shown;
    if (d) {
        d->session->call([&] {
            // The cell's XText string is its content as shown in its number format, which is what
            // `Text` returns.
            shown = fromOU(css::uno::Reference<css::text::XText>(d->range->getCellByPosition(0, 0), css::uno::UNO_QUERY_THROW)
                               ->getString());
        });
    }
    return shown;
}

QString ExcelRange::formula() const
{
    QString text;
    if (d)
        d->session->call([&] { text = fromOU(d->range->getCellByPosition(0, 0)->getFormula()); });
    return text;
}

QVector<bool> ExcelRange::cellsWithValue() const
{
    return cellsWith(css::sheet::CellFlags::VALUE | css::sheet::CellFlags::DATETIME | css::sheet::CellFlags::STRING
                     | css::sheet::CellFlags::FORMULA);
}

QVector<bool> ExcelRange::cellsWithFormula() const
{
    return cellsWith(css::sheet::CellFlags::FORMULA);
}

// Builds a row-major mask from the office's query of content cells. For B2:D3 (StartRow 1,
// StartColumn 1, 3 columns), a hit at C3 (row 2, column 2) sets index (2-1)*3 + (2-1) = 4.
QVector<bool> ExcelRange::cellsWith(qint16 flags) const
{
    if (!d)
        return {};
    const auto &a = d->address;
    // The 64-bit product cannot overflow before the limit check. For example, 1,000,000 rows by
    // 100 columns gives 100,000,000, which is over the limit and returns empty, as a failure does.
    const qint64 rows = a.EndRow - a.StartRow + 1;
    const qint64 columns = a.EndColumn - a.StartColumn + 1;
    // Whole-sheet ranges are far too big to walk cell by cell.
    if (rows * columns > 50000000)
        return {};
    QVector<bool> mask(static_cast<int>(rows * columns), false);
    const bool ok = d->session->call([&] {
        css::uno::Reference<css::sheet::XCellRangesQuery> query(d->range, css::uno::UNO_QUERY_THROW);
        const auto found = query->queryContentCells(flags);
        // When no cell matches, the mask stays all false and still counts as success.
        if (!found.is())
            return;
        const auto addresses = found->getRangeAddresses();
        for (const auto &r : addresses) {
            // Each returned range is clamped to this range's address before its cells are marked.
            for (sal_Int32 row = std::max(r.StartRow, a.StartRow); row <= std::min(r.EndRow, a.EndRow); ++row) {
                for (sal_Int32 col = std::max(r.StartColumn, a.StartColumn); col <= std::min(r.EndColumn, a.EndColumn); ++col)
                    mask[static_cast<int>((row - a.StartRow) * columns + (col - a.StartColumn))] = true;
            }
        }
    });
    // A failed call returns an empty vector rather than a partly filled mask.
    return ok ? mask : QVector<bool>();
}

bool ExcelRange::copy() const
{
    if (!d)
        return false;
    // Nothing is copied here. The session keeps the sheet's name, document, address and
    // whole-sheet flag for a later paste, and it keeps nothing if reading the name fails.
    OfficeSession::CopiedRange copied;
    const bool ok = d->session->call([&] {
        copied.sheetName = fromOU(css::uno::Reference<css::container::XNamed>(d->sheet, css::uno::UNO_QUERY_THROW)->getName());
    });
    if (!ok)
        return false;
    copied.document = d->doc;
    copied.address = d->address;
    copied.wholeSheet = d->wholeSheet;
    d->session->setCopied(copied);
    return true;
}

bool ExcelRange::copy(const ExcelRange &destination, int *replaced) const
{
    // Both ranges must live in the same session, because one session call drives the source and
    // the destination together.
    if (!d || !destination.d || d->session != destination.d->session)
        return false;
    const auto &target = *destination.d;
    int values = 0;
    const bool ok = d->session->call([&] {
        css::uno::Reference<css::sheet::XCellRangeMovement> mover(target.sheet, css::uno::UNO_QUERY_THROW);
        auto addressOf = [](const css::uno::Reference<css::table::XCellRange> &range) {
            return css::uno::Reference<css::sheet::XCellRangeAddressable>(range, css::uno::UNO_QUERY_THROW)->getRangeAddress();
        };
        // Sheet indexes move as sheets come and go: ask for them now.
        css::table::CellAddress to;
        to.Sheet = addressOf(target.range).Sheet;
        to.Column = target.address.StartColumn;
        to.Row = target.address.StartRow;
        // Within one document the office copies directly. A copy inside one sheet skips
        // keepSourceResults.
        if (d->doc == target.doc) {
            mover->copyRange(to, addressOf(d->range));
            if (d->sheet != target.sheet)
                values = keepSourceResults(d->doc, d->sheet, addressOf(d->range), target.doc, target.sheet, to.Column, to.Row);
            return;
        }
        // The office copies cell ranges only inside one document: the source
        // sheet comes over as a temporary sheet for the copy and goes again.
        const auto sheets = target.doc->getSheets();
        css::uno::Reference<css::sheet::XSpreadsheets2> importer(sheets, css::uno::UNO_QUERY_THROW);
        css::uno::Reference<css::container::XIndexAccess> index(sheets, css::uno::UNO_QUERY_THROW);
        const rtl::OUString sourceName = css::uno::Reference<css::container::XNamed>(d->sheet, css::uno::UNO_QUERY_THROW)->getName();
        // The source sheet is imported as a new last sheet. Its name is read back at the returned
        // index instead of being taken as sourceName, so the right sheet can be removed
        // afterwards.
        const sal_Int32 at = importer->importSheet(d->doc, sourceName, index->getCount());
        const rtl::OUString tempName = css::uno::Reference<css::container::XNamed>(index->getByIndex(at), css::uno::UNO_QUERY_THROW)->getName();
        // from keeps the source rectangle but points at the imported sheet.
        css::table::CellRangeAddress from = d->address;
        from.Sheet = static_cast<sal_Int16>(at);
        // The index is asked for again because the import has just added a sheet to the document.
        to.Sheet = addressOf(target.range).Sheet;
        try {
            // Arrays cut by the area are flattened before the move is tried, and that count starts
            // the total of replaced cells.
            values = flattenCutArrays(
                css::uno::Reference<css::sheet::XSpreadsheet>(index->getByIndex(at), css::uno::UNO_QUERY_THROW), from);
            // Moved, not copied: references among the cells that come along
            // follow them, absolute ones too, as they would not after a copy.
            bool moved = false;
            try {
                mover->moveRange(to, from);
                // The office refuses to move part of an array without a
                // word: the cells then still stand where they were.
                css::uno::Reference<css::sheet::XCellRangesQuery> left(
                    css::uno::Reference<css::sheet::XSpreadsheet>(index->getByIndex(at), css::uno::UNO_QUERY_THROW)
                        ->getCellRangeByPosition(from.StartColumn, from.StartRow, from.EndColumn, from.EndRow),
                    css::uno::UNO_QUERY_THROW);
                const auto still = left->queryContentCells(css::sheet::CellFlags::VALUE | css::sheet::CellFlags::DATETIME
                                                           | css::sheet::CellFlags::STRING
                                                           | css::sheet::CellFlags::FORMULA);
                // The move counts only if the source area on the imported sheet is left with no
                // values, dates, texts or formulas.
                moved = !still.is() || still->getRangeAddresses().getLength() == 0;
            } catch (const css::lang::DisposedException &) {
                throw;
            } catch (const css::uno::Exception &) {
            }
            if (!moved) // part of a merged area or an array: copied instead
                mover->copyRange(to, from);
        } catch (...) {
            // The imported sheet is removed before any failure propagates, so the target workbook
            // does not keep it.
            sheets->removeByName(tempName);
            throw;
        }
        sheets->removeByName(tempName);
        // Results are compared with the original source sheet and address, not with the imported
        // sheet, which is already gone.
        values += keepSourceResults(d->doc, d->sheet, d->address, target.doc, target.sheet, to.Column, to.Row);
    });
    // *replaced is written only when the whole copy succeeded.
    if (ok && replaced)
        *replaced = values;
    return ok;
}
