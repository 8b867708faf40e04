#pragma once

#include <QList>
#include <QString>

// What the Word and PDF splits make of a document by whole pages, and what
// their part files are called. Plain values in, plain values out.

/// The three ways of taking whole pages out of a document.
enum class PageWay {
    Runs,        // parts of N consecutive pages
    Interleaved, // K parts, the i-th holding every K-th page from page i on
    PageList,    // one part holding the pages of a typed page list
};

/// One part: its number from 1 and the page indexes from 0 it holds,
/// ascending, each below the document's page count; never empty.
struct PagePart
{
    qint32 number = 0;
    QList<qint32> pages;

    /// The first and the last page it holds, counted from 1.
    qint32 firstPage() const { return pages.first() + 1; }
    qint32 lastPage() const { return pages.last() + 1; }
};

/// The parts that a way makes of an n-page document, in the order they are
/// made: runs of count pages, the last holding what is left; count
/// interleaved parts, leaving out those that would hold no page; or one part
/// holding the pages that pageList names (none when it names no page; count
/// is not used). The count is held to the range of the forms' spin boxes
/// (boundedSplitCount). No part when n is below 1.
QList<PagePart> planPageParts(PageWay way, qint32 n, qint32 count, const QString &pageList = QString());

/// A count of a way or of the pieces of a cut, held to 1 to 9999 as the
/// forms' spin boxes hold it, so a hand-made section gets the same bounds.
qint32 boundedSplitCount(qint32 count);

/// The width that part names pad their numbers to: the digits of the page count.
qint32 pageNumberWidth(qint32 pageCount);

/// The extension of a document's file name: after its last dot, empty when
/// the name has no dot after its first character.
QString pageSuffix(const QString &path);

/// "%1.%2-%3-%4.%5": the base name and the suffix of the source's file name
/// around the part number and its first and last page, the numbers padded
/// with "0" to width (a longer one is written in full). Base name and suffix
/// go in as they stand, so a "%1" in them stays. A name without an
/// extension is the base whole and gets none: "scan" gives "scan.1-1-1".
QString pagePartName(const QString &source, qint32 width, qint64 number, qint64 first, qint64 last);
/// The same for a file whose extension is taken to be suffix (a part just
/// written, named after a source whose extension was suffix, is cut).
QString pagePartNameWith(const QString &path, const QString &suffix, qint32 width, qint64 number, qint64 first,
                         qint64 last);

/// The path of the part named name in folder, in the platform's form; empty
/// when there is no folder, where the part would land at the root of the
/// file system.
QString pagePartPath(const QString &folder, const QString &name);
