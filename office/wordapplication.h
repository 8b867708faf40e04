#pragma once

#include <QString>

#include <memory>

class WordDocuments;
class WordSelection;
struct WordApplicationData;

/// Word's `Application`: one private hidden office instance, started when
/// created and ended by `quit` or when the last object referring to it is
/// dropped (see ExcelApplication). Every member reports failure as a value.
class WordApplication
{
public:
    WordApplication();
    /// Starts a new instance; null when the office cannot be started.
    static WordApplication create(QString *error = nullptr);

    bool isNull() const;
    void clear();

    /// The instance never shows a window and never asks; these only report
    /// whether the instance is still there.
    bool setVisible(bool visible);
    bool setDisplayAlerts(int alerts);
    /// `Documents`.
    WordDocuments documents() const;
    /// `Selection`: the selection of the active document, the one last added
    /// or opened that is still open.
    WordSelection selection() const;
    /// `Quit`: ends the instance. Safe to call again.
    bool quit();

    bool isAlive() const;
    qint64 processId() const;
    QString lastError() const;

private:
    friend struct OfficeObjects;
    std::shared_ptr<WordApplicationData> d;
};
