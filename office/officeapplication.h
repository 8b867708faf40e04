#pragma once

#include "office/officehandle.h"

#include <QString>

struct OfficeApplicationData;

/// What Excel's and Word's `Application` share: one private hidden office
/// instance. Creating it starts the instance; `quit` ends it (closing what is
/// open, terminating the office, killing it when it lingers, removing its
/// profile). The instance also ends when the last object that refers to it
/// is dropped, so no office outlives its job on any path. Every member
/// reports failure as a value.
class OfficeApplication : public OfficeHandle<OfficeApplicationData>
{
public:
    /// The instance never shows a window; this only reports whether the
    /// instance is still there.
    bool setVisible(bool visible);
    /// `Quit`: ends the instance. Safe to call again.
    bool quit();

    /// Whether the office process still answers.
    bool isAlive() const;
    /// The office process, for watching it from tests; -1 when none.
    qint64 processId() const;
    /// What the last failed call of this instance reported.
    QString lastError() const;
    /// Why the last failed open or save of a file failed, in the system's
    /// words (a full disk, no access, not a regular file); empty when the
    /// system gave no reason of its own.
    QString fileFailure() const;

protected:
    OfficeApplication() = default;
    /// Starts a new instance for this object; false when the office cannot
    /// be started or does not answer (error then tells why).
    bool startInstance(QString *error);
};
