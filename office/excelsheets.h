#pragma once

#include "office/officehandle.h"

class ExcelWorksheet;
struct ExcelWorkbookData;

/// Excel's `Sheets` / `Worksheets` of one workbook.
class ExcelSheets : public OfficeHandle<ExcelWorkbookData>
{
public:
    /// `Count`; -1 on failure.
    int count() const;
    /// `Item` with `Index` counted from 1.
    ExcelWorksheet item(int index) const;
    /// `Add` without a position: a new empty sheet after the last one, with a
    /// name no other sheet of the workbook has.
    ExcelWorksheet add();
};
