#pragma once

#include "office/wordapplication.h"
#include "office/worddocument.h"
#include "office/worddocuments.h"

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
    /// Saves the document under path, closes everything and ends the instance.
    qint32 saveAsAndQuit(const QString &path);
    /// Starts an instance and opens the document at path, with the password
    /// when it is not empty. 0 or -1; what is held by then stays held until quit.
    qint32 open(const QString &path, const QString &password);
    /// Closes the document and every other one, and ends the instance.
    void quit();

    WordApplication application;
    WordDocuments documents;
    WordDocument document;

private:
    qint32 startInstance();
    void endInstance();

    bool m_started = false;
    bool m_ended = false;
};
