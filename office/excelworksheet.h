#pragma once

#include "office/officehandle.h"

#include <QString>

class ExcelRange;
struct ExcelWorksheetData;

/// Excel's `_Worksheet`.
class ExcelWorksheet : public OfficeHandle<ExcelWorksheetData>
{
public:
    /// `Name`; empty on failure.
    QString name() const;
    /// `Name` written; false when the office refuses (a name in use, say).
    bool setName(const QString &name);
    /// `Visible`: whether the sheet's tab shows; hidden and very hidden
    /// sheets are both hidden here.
    bool visible() const;
    /// Whether the sheet is very hidden (`Visible` xlSheetVeryHidden): only a
    /// program shows it again. Read from the file a workbook was opened
    /// from, carried by whole-sheet copies and written back by `SaveAs` in
    /// the formats that keep it (.xlsx, .xls and their kin).
    bool veryHidden() const;
    /// `Visible` written; the office keeps a workbook's last visible sheet
    /// visible (false then). A sheet shown is no longer very hidden.
    bool setVisible(bool visible);
    /// `Delete`: removes the sheet; false for the workbook's last sheet.
    bool remove();
    /// `Select`: makes the sheet the active one of its workbook.
    bool select();
    /// `Paste`: puts what the instance's last `ExcelRange::copy` took onto
    /// this sheet. A whole sheet's `Cells` replace this sheet by a copy of
    /// that sheet (values, formulas, formats, sizes and objects) under this
    /// sheet's name and position, keeping the sheet's visibility (very
    /// hidden too); its references to sheets of its workbook point at the sheets of those
    /// names here, else at the source file, and a formula whose result would
    /// change gets the source cell's result instead (*replaced, when given,
    /// gets how many did). This object then refers to the copy. Any other
    /// range lands with its top left cell at A1. Nothing passes through the
    /// system clipboard.
    bool paste(int *replaced = nullptr);
    /// `UsedRange`: from the first to the last used cell (A1 on an empty sheet).
    ExcelRange usedRange() const;
    /// `Cells`: every cell of the sheet.
    ExcelRange cells() const;
    /// `Range` with `Cell1` as an A1 address ("B3", "A1:D10"); null when the
    /// address is not valid.
    ExcelRange range(const QString &cell1) const;
};
