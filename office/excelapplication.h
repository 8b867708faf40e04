#pragma once

#include "office/officeapplication.h"

class ExcelWorkbooks;

/// Excel's `Application`: one private hidden office instance, as
/// OfficeApplication describes it.
class ExcelApplication : public OfficeApplication
{
public:
    ExcelApplication() = default;
    /// Starts a new instance; a null application when the office cannot be
    /// started or does not answer (error then tells why).
    static ExcelApplication create(QString *error = nullptr);

    /// The instance never asks a question; this only reports whether the
    /// instance is still there.
    bool setDisplayAlerts(bool displayAlerts);
    /// `Workbooks`; null when the instance has ended.
    ExcelWorkbooks workbooks() const;
};
