#pragma once

#include <QString>

#include <memory>

class ExcelWorkbooks;
struct ExcelApplicationData;

/// Excel's `Application`: one private hidden office instance. Creating it
/// starts the instance; `quit` ends it (closing what is open, terminating the
/// office, killing it when it lingers, removing its profile). The instance
/// also ends when the last object that refers to it is dropped, so no office
/// outlives its job on any path. Every member reports failure as a value.
class ExcelApplication
{
public:
    ExcelApplication();
    /// Starts a new instance; a null application when the office cannot be
    /// started or does not answer (error then tells why).
    static ExcelApplication create(QString *error = nullptr);

    bool isNull() const;
    void clear();

    /// The instance never shows a window and never asks a question; these
    /// only report whether the instance is still there.
    bool setVisible(bool visible);
    bool setDisplayAlerts(bool displayAlerts);
    /// `Workbooks`; null when the instance has ended.
    ExcelWorkbooks workbooks() const;
    /// `Quit`: ends the instance. Safe to call again.
    bool quit();

    /// Whether the office process still answers.
    bool isAlive() const;
    /// The office process, for watching it from tests; -1 when none.
    qint64 processId() const;
    /// What the last failed call of this instance reported.
    QString lastError() const;

private:
    friend struct OfficeObjects;
    std::shared_ptr<ExcelApplicationData> d;
};
