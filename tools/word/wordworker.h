#pragma once

#include "office/wordapplication.h"
#include "office/wordcontent.h"
#include "office/worddocument.h"
#include "office/worddocuments.h"
#include "office/wordpagemodel.h"
#include "task/outputpath.h"

#include <QList>
#include <QSet>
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
    /// password when it needs one) at the end of the new document. The first
    /// document inserted becomes the new document itself, with its page
    /// setup, headers and footers (`Add` with it as the template); the
    /// others run on after it (WordInsertion). 0, or -1 when the office
    /// could not read it or something of it did not arrive; the document is
    /// then as it was.
    qint32 insertFile(const QString &path, const QString &password);
    /// Whether a document inserted so far needed the password.
    bool holdsEncryptedSource() const { return m_encrypted.contains(true); }
    /// Whether the documents inserted so far were lost with a document that
    /// could not be made again after a failed insertion.
    bool lostJoined() const { return m_lost; }
    /// Why the last insertFile failed.
    QString insertFailure() const { return m_insertFailure; }
    /// Saves the new document for path through the job's output path
    /// (encrypted with the password when one is given), closes it and reads
    /// the saved file back: it must show each inserted document's content,
    /// in order. Only then does the file take its name; otherwise the file
    /// there stays as it was and nothing is left. 0; or -1 with missing set
    /// to the (0-based) insertion whose content the saved file does not
    /// show and why to what, or missing -1 when the file could not be
    /// written or read back (saveFailure, lastError).
    qint32 saveChecked(OutputPath &output, const QString &path, const QString &password, int *missing, QString *why);
    /// Drops the new document and starts an empty one, in a new instance
    /// when the last one was lost. 0 or -1.
    qint32 renew();
    /// Saves the document under path, closes everything and ends the
    /// instance. The file at path is replaced only once the whole document
    /// is written. 0, or -1 when nothing could be saved there.
    qint32 saveAsAndQuit(const QString &path);
    /// Why the last saveChecked or saveAsAndQuit could not write the file,
    /// in the system's words (a full disk, no access, a read-only file);
    /// empty when none was given.
    QString saveFailure() const { return m_saveFailure; }
    /// The pages (from 1) of the document in hand that show no list label
    /// anywhere in their body: a run of kept pages among them, with the
    /// pages beside it, has no numbers for keepPages to carry over a cut.
    void setPagesWithoutLabels(const QSet<qint32> &pages) { m_pagesWithoutLabels = pages; }
    /// Why the last keepPages failed, in the user's words: the layer's
    /// reason, else the step of the cut that did not go through.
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
    /// Page count of the open document laid out anew as a whole, as the
    /// office's PDF export of a file may lay it out; -1 when the office
    /// failed. What the document's pages show is read before, not after.
    qint32 pageCountAfresh();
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
    // A new empty document to join into, with nothing joined yet.
    qint32 addDocument();
    qint32 startInstance();
    void endInstance();

    bool m_started = false;
    bool m_fresh = false;         // the new document holds nothing yet
    bool m_lost = false;
    QString m_insertFailure;
    WordContent m_joined;         // what it shows
    QStringList m_paths;          // the documents inserted, in order
    QList<WordContent> m_sources; // what each showed
    QList<bool> m_encrypted;      // and whether it needed the password
    QString m_saveFailure;
    QString m_cutStep;
    QString m_cutReason; // a plain reason for the user, before the office's text
    QSet<qint32> m_pagesWithoutLabels;
    bool m_ended = false;
};
