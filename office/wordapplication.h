#pragma once

#include "office/officeapplication.h"

class WordDocuments;
class WordSelection;

/// Word's `Application`: one private hidden office instance, as
/// OfficeApplication describes it.
class WordApplication : public OfficeApplication
{
public:
    WordApplication() = default;
    /// Starts a new instance; null when the office cannot be started.
    static WordApplication create(QString *error = nullptr);

    /// The instance never asks; this only reports whether the instance is
    /// still there.
    bool setDisplayAlerts(int alerts);
    /// `Documents`.
    WordDocuments documents() const;
    /// `Selection`: the selection of the active document, the one last added
    /// or opened that is still open.
    WordSelection selection() const;
};
