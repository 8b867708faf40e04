#pragma once

#include <QList>

// What the Word split plans beyond the parts and their names (which it shares
// with the PDF split): the runs of pages that go for a part to keep just its
// own. Plain values in, plain values out.

/// A run of pages to delete, counted from 1, from a document that has
/// count pages at that moment.
struct WordPageRun
{
    qint32 first = 0;
    qint32 last = 0;
    qint32 count = 0;
};

inline bool operator==(const WordPageRun &a, const WordPageRun &b)
{
    return a.first == b.first && a.last == b.last && a.count == b.count;
}

/// The deletions that leave exactly the pages kept (indexes from 0,
/// ascending, below n) of an n-page document: one run for each gap between
/// kept pages and one for the pages after the last, in the order they are
/// made, each numbered as the document stands after the runs before it.
QList<WordPageRun> deletionRuns(qint32 n, const QList<qint32> &kept);

/// A run of pages (from 1, as the untouched document numbers them) that a
/// part does not keep.
struct WordPageGap
{
    qint32 first = 0;
    qint32 last = 0;
};

inline bool operator==(const WordPageGap &a, const WordPageGap &b)
{
    return a.first == b.first && a.last == b.last;
}

/// The runs of pages of an n-page document that the kept pages (indexes
/// from 0, ascending, below n) leave out, in page order.
QList<WordPageGap> droppedPages(qint32 n, const QList<qint32> &kept);
