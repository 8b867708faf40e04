#pragma once

#include "office/officehandle.h"

#include <QString>

class ExcelSheets;
struct ExcelWorkbookData;

/// Excel's `Workbook`.
class ExcelWorkbook : public OfficeHandle<ExcelWorkbookData>
{
public:
    /// `Worksheets` and `Sheets`: the same collection here, as the office
    /// keeps charts inside sheets.
    ExcelSheets worksheets() const;
    ExcelSheets sheets() const;
    /// `SaveAs` with `Filename`: writes the workbook there in the format of
    /// the path's extension (.xlsx, .xls, .ods), replacing a file that is
    /// there. With a password the file is written encrypted, and the call
    /// fails (leaving no file) for a format the office cannot encrypt. False
    /// whenever the office refuses, and for an .xls or .xlt path when a sheet
    /// reaches beyond row 65536 or column 256, which that format cannot hold.
    /// Very hidden sheets stay so in the formats that keep the state, and in
    /// an .xlsx file a formula's text result keeps its leading and trailing
    /// spaces; false (no file left) when that cannot be written. The
    /// workbook keeps its own location.
    bool saveAs(const QString &fileName, const QString &password = QString());
    /// `Save`: writes the changes to the workbook's own file, in its format
    /// and with its encryption.
    bool save();
    /// `Close`, without saving.
    bool close();
    /// `Date1904`: whether the workbook counts its dates from 1904-01-01
    /// (Excel's Mac date system) rather than from 1900.
    bool date1904() const;
    /// Gives this workbook the settings of source that its values depend on:
    /// the date system, precision as shown, iteration of circular formulas,
    /// and how texts compare and match in formulas. Meant for a new workbook
    /// before anything is copied into it, as Excel does when it copies sheets
    /// into a new workbook. False when the office refuses.
    bool takeSettingsFrom(const ExcelWorkbook &source);

private:
    /// Puts right in the file just saved what the office writes otherwise
    /// than the workbook holds (very hidden sheets as hidden, spaces of text
    /// results unmarked, numbers to fifteen digits); removes the file when
    /// that fails.
    bool keepWhatTheOfficeWritesOtherwise(const QString &fileName);
    bool putPackageRight(const QString &path, QString *error);
};
