#pragma once

#include "office/wordapplication.h"
#include "office/worddocument.h"
#include "office/worddocuments.h"
#include "office/wordpagemodel.h"

#include <QList>
#include <QString>

/// The Word jobs' office instance and the three objects it holds, released
/// by clearing them. An instance still running when the worker goes is
/// ended then (as quit does), so none outlives the operation it served.
class WordWorker
{
public:
    WordWorker() = default;
    ~WordWorker();
    WordWorker(const WordWorker &) = delete;
    WordWorker &operator=(const WordWorker &) = delete;

    /// Starts an instance and adds the new document. 0 or -1.
    qint32 startNew();
    /// Inserts the whole content of the document at path (opened with the
    /// password when one is given) at the new document's insertion point.
    /// 0, or -1 when the office could not read it.
    qint32 insertFile(const QString &path, const QString &password);
    /// Saves the document under path, closes everything and ends the
    /// instance. The file at path is replaced only once the whole document
    /// is written. 0, or -1 when nothing could be saved there.
    qint32 saveAsAndQuit(const QString &path);
    /// Why the office could not save in the last saveAsAndQuit, in the
    /// system's words (a full disk, no access); empty when it gave no reason.
    QString saveFailure() const { return m_saveFailure; }
    /// Why the last keepPages failed: the office's reason, else the step
    /// of the cut that did not go through.
    QString cutFailure() const;

    /// Starts an instance and opens the document at path, with the password
    /// when it is not empty; read-only when only looked at. 0 or -1; what is
    /// held by then stays held until quit.
    qint32 open(const QString &path, const QString &password, bool readOnly = false);
    /// Opens another document in the running instance, closing the one in
    /// hand first; starts a new instance when none runs or the last one was
    /// lost. 0 or -1.
    qint32 reopen(const QString &path, const QString &password, bool readOnly = false);
    /// Closes the document in hand, leaving the instance running.
    void closeDocument();
    /// Page count of the open document; -1 when the office gives no selection.
    qint32 pageCount();
    /// What page (from 1) of the open document shows, as one text.
    QString pageText(qint32 page, bool *ok);
    /// The page model of the open document; null when none is open.
    WordPageModel pageModel() const;
    /// A page text by its visible characters only, as parts and sources are
    /// compared: the office may lay blanks and paragraph ends out differently
    /// after a cut.
    static QString comparable(const QString &text);
    /// What the office last reported as failed.
    QString lastError() const;
    /// Deletes pages first to last (from 1) of the open document, which has
    /// count pages. False when any step of it failed.
    bool deletePages(qint32 first, qint32 last, qint32 count);
    /// Deletes every page of the n-page document that the list (indexes from
    /// 0, ascending) does not keep, run by run, then saves it in place in the
    /// format its extension names. The page starts are all read from the
    /// untouched layout first (a page that begins inside a table row starts
    /// after that row), the drawn objects of the other pages go, and the
    /// runs are deleted from the back, with changes not tracked.
    /// 0, or -1 when a deletion or the save failed.
    qint32 keepPages(qint32 n, const QList<qint32> &pages);
    /// Closes the document and every other one, and ends the instance.
    void quit();

    WordApplication application;
    WordDocuments documents;
    WordDocument document;

private:
    qint32 startInstance();
    void endInstance();

    bool m_started = false;
    QString m_saveFailure;
    QString m_cutStep;
    bool m_ended = false;
};
