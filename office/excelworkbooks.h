#pragma once

#include "office/officehandle.h"

#include <QString>

class ExcelWorkbook;
struct OfficeApplicationData;

/// Excel's `Workbooks` of one instance.
class ExcelWorkbooks : public OfficeHandle<OfficeApplicationData>
{
public:
    /// `Add`: a new workbook with the office's default sheets.
    ExcelWorkbook add();
    /// `Open` with `Filename`: loaded hidden, no macros run, nothing asked;
    /// the password only when given. Null when the file cannot be opened
    /// (missing, wrong password, not a workbook).
    ExcelWorkbook open(const QString &fileName, const QString &password = QString());
    /// `Close`: closes every workbook of the instance without saving.
    bool close();
    /// `Count`: the workbooks open in the instance; -1 when it has ended.
    int count() const;
};
