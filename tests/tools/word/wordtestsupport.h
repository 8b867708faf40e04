#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Word documents for the tests, made and read back through one office
// instance each time, so the tests pay few instance starts.

/// One document to make: its path (.docx, .doc or .odt), one marker
/// paragraph per page, and a password to encrypt it with (formats the
/// office can encrypt only).
struct WordFixture
{
    QString path;
    QStringList markers;
    QString password;
    /// Written as it stands instead of marker pages: a flat ODT document.
    QString flatXml;
};

/// Makes the documents in one instance; false (with the office's reason)
/// when one could not be made.
bool makeWordDocuments(const QList<WordFixture> &fixtures, QString *error = nullptr);

/// "PREFIX1" … "PREFIXn".
QStringList pageMarkers(int n, const QString &prefix = QStringLiteral("PAGE"));

/// What a document holds as the office lays it out.
struct WordReadBack
{
    int pages = -1;       // -1: could not be opened
    QStringList markers;  // markers found, in document order (unencrypted files)
};

/// Opens each document read-only in one instance (with the password when
/// given) and reads its page count; the markers come from the file itself.
QList<WordReadBack> readWordDocuments(const QStringList &paths, const QStringList &markers,
                                      const QString &password = QString());

/// A flat ODT text: a first paragraph, a table of rows long enough to run
/// over several pages, and a last paragraph on a page of its own.
QString flatDocumentWithLongTable(int rows);
