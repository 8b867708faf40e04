#pragma once

#include <QString>

#include <memory>

class WordDocument;
struct WordApplicationData;

/// Word's `Documents` of one instance.
class WordDocuments
{
public:
    WordDocuments();
    bool isNull() const;
    void clear();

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

private:
    friend struct OfficeObjects;
    std::shared_ptr<WordApplicationData> d;
};
