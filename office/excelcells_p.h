#pragma once

// What the layer's cell copies share, beyond the plain office calls; only
// the layer includes this.

#include <QString>

#include <com/sun/star/sheet/XSpreadsheet.hpp>
#include <com/sun/star/sheet/XSpreadsheetDocument.hpp>
#include <com/sun/star/table/CellRangeAddress.hpp>

/// After cells of source's area, a sheet of sourceDoc, came over to target,
/// a sheet of targetDoc, with their top left cell at (column, row): a formula that now gives
/// another result than its source cell (a reference to cells or sheets that
/// did not come along, a 3-D reference the office cannot carry across or
/// write), or that would lose its result in the file written (through a name
/// that refers to another file or was lost on the way, or in an error of the
/// office's own), is replaced by the source cell's result, so no value is
/// lost to #REF!, #NAME? or 0. Formulas whose result changes on every
/// calculation (NOW, RAND …) stay. Numbers are the same within a relative
/// 1e-7; texts and errors are the same when equal. A formula that stays
/// keeps the source cell's number format, which the office changes when it
/// calculates a formula anew in a General cell. Each formula replaced is
/// logged; returns how many were.
int keepSourceResults(const css::uno::Reference<css::sheet::XSpreadsheetDocument> &sourceDoc,
                      const css::uno::Reference<css::sheet::XSpreadsheet> &source,
                      const css::table::CellRangeAddress &area,
                      const css::uno::Reference<css::sheet::XSpreadsheetDocument> &targetDoc,
                      const css::uno::Reference<css::sheet::XSpreadsheet> &target, sal_Int32 column, sal_Int32 row);

/// The part of sheet that holds something, from its first to its last used
/// cell; false for a sheet with nothing in it.
bool usedArea(const css::uno::Reference<css::sheet::XSpreadsheet> &sheet, css::table::CellRangeAddress *area);

/// Gives target the source sheet's visibility. The office keeps the last
/// visible sheet of a workbook visible.
void takeVisibility(const css::uno::Reference<css::sheet::XSpreadsheet> &source,
                    const css::uno::Reference<css::sheet::XSpreadsheet> &target);

/// After a whole sheet of the document at sourceUrl came into target: its
/// references to sheets of the source, which the office made external
/// references to the source file, point again at the sheets of that name
/// that target holds, in every sheet of target, as they would had the sheets
/// been copied together; so do the names of target. A formula whose result
/// that would change keeps its external reference. Returns how many formulas
/// changed.
int localizeSheetReferences(const css::uno::Reference<css::sheet::XSpreadsheetDocument> &target,
                            const QString &sourceUrl);

/// Arrays of sheet that reach across the edge of area (part of their cells
/// inside it, part outside) become their results: the office can neither
/// move nor rightly copy a part of an array, and what it makes of one reads
/// back as other values. Arrays wholly inside area stay. Meant for a sheet
/// that is only a stage of the copy. Returns how many cells of area held
/// such an array's formula; each array is logged.
int flattenCutArrays(const css::uno::Reference<css::sheet::XSpreadsheet> &sheet,
                     const css::table::CellRangeAddress &area);
