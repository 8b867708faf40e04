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
    /// `Add` with `Template`: a new untitled document holding all of the
    /// document at templateName (its text, styles, page setup, headers and
    /// footers), made active; it is saved only by `SaveAs`. The password
    /// opens an encrypted one; encrypted tells whether it was needed. Null
    /// when the file cannot be opened.
    WordDocument add(const QString &templateName, const QString &password, bool *encrypted = nullptr);
    /// `Open` with `FileName`, not read-only, no conversion question, not
    /// remembered; loaded hidden with no macros run and nothing asked; the
    /// password (`PasswordDocument`) only when given. Made active. Null when
    /// the file cannot be opened (missing, wrong password, not a document).
    /// Opened read-only, the document cannot be saved over its file.
    WordDocument open(const QString &fileName, const QString &password = QString(), bool readOnly = false);
    /// `Close`: closes every document of the instance without saving.
    bool close();
};
