#pragma once

#include "config/cfgwordsplit.h"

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
    /// Tracked changes shown (1) or hidden (0) in the file; -1: as made.
    int showChanges = -1;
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

/// Flat ODT texts for the hard cases of cutting pages, each several pages
/// long with text of its own on every page: "flowing" (long paragraphs, so
/// pages begin inside one), "emptyHeading" (a big centred title, then
/// pages that open with an empty heading paragraph), "pageStyles" (portrait and landscape page
/// styles with headers, changing within the text), "notes" (footnotes and
/// endnotes), "frames" (a frame anchored to a page and pictures anchored to
/// paragraphs), "columns" (a section of two columns), "firstPage" (one run
/// of a page style with a header of its own on its first page),
/// "pictureAcross" (a picture anchored to a paragraph that runs over two
/// page boundaries), "tracked" (tracked insertions and deletions on every
/// page, changes being recorded), "tallRows" (a table whose rows of half a
/// page run over page boundaries), "wideRows" (the same in four columns,
/// with a note and a picture late in a row that runs over a boundary),
/// "longRow" (a table row that runs over three pages), "touchingTables"
/// (tables that follow one another with no paragraph between, over several
/// pages).
QString flatHardCase(const QString &name);

/// A flat ODT text of the given automatic styles, master pages (besides
/// "Standard") and body; the page layout "PL1" (A4, 2 cm margins) and the
/// paragraph style "PB" (a page break before) are there to use.
QString flatOdt(const QString &styles, const QString &masters, const QString &body);

/// The text of each page (blanks removed) of each document as the office's
/// own PDF export lays it out; an empty list for a document that gives no
/// PDF. One conversion run for all of them; it ends before this returns.
/// With images, also the number of pictures each page shows.
QList<QStringList> pdfPageTexts(const QStringList &paths, QList<QList<int>> *images = nullptr);

/// The Word split's ways of whole pages.
enum Way { Runs, Interleaved, List };

/// Whole-page options of the Word split: runs of count pages, count
/// interleaved parts, or the page list.
inline CfgWordSplit splitOptions(const QString &folder, Way way, int count, const QString &list = QString())
{
    CfgWordSplit cfg;
    cfg.SavePath = folder;
    cfg.WholePage = true;
    cfg.EachPage = way == Runs;
    cfg.EachCount = count;
    cfg.GapPage = way == Interleaved;
    cfg.GapCount = count;
    cfg.SpecialPage = way == List;
    cfg.SpecialStr = list;
    return cfg;
}
