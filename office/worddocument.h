#pragma once

#include "office/officehandle.h"

#include <QString>

struct WordDocumentData;

/// Word's `Document`.
class WordDocument : public OfficeHandle<WordDocumentData>
{
public:
    /// `Save`: writes the changes to the document's own file, in its format
    /// and with its encryption; false for a new document or when refused.
    bool save();
    /// `SaveAs` with `FileName`: writes the document there in the format of
    /// the path's extension (.docx, .doc, .odt), replacing a file that is
    /// there. With a password the file is written encrypted, and the call
    /// fails (leaving no file) for a format the office cannot encrypt.
    bool saveAs(const QString &fileName, const QString &password = QString());
    /// `TrackRevisions` read: whether edits are recorded as tracked changes.
    bool trackRevisions() const;
    /// `TrackRevisions` written. False when the office refused.
    bool setTrackRevisions(bool on);
    /// `ShowRevisions` written: whether tracked changes are shown (deleted
    /// text struck through) or the text as it would be with them accepted.
    bool setShowRevisions(bool on);
    /// `Close`, without saving.
    bool close();
};
