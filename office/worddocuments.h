#pragma once

#include "office/officehandle.h"

#include <QString>

class WordDocument;
struct OfficeApplicationData;

/// Word's `Documents` of one instance.
class WordDocuments : public OfficeHandle<OfficeApplicationData>
{
public:
    /// `Add`: a new empty document, made active.
    WordDocument add();
    /// `Open` with `FileName`, not read-only, no conversion question, not
    /// remembered; loaded hidden with no macros run and nothing asked; the
    /// password (`PasswordDocument`) only when given. Made active. Null when
    /// the file cannot be opened (missing, wrong password, not a document).
    /// Opened read-only, the document cannot be saved over its file.
    WordDocument open(const QString &fileName, const QString &password = QString(), bool readOnly = false);
    /// `Close`: closes every document of the instance without saving.
    bool close();
};
