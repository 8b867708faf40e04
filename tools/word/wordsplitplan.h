#pragma once

#include <QList>
#include <QString>

// What the Word split makes of a document before the office is touched:
// which pages each part keeps, what it is called, and which runs of pages
// have to go for it. Plain values in, plain values out.

/// One part of a split: its number from 1 and the page indexes from 0 it
/// keeps, ascending, each below the document's page count.
struct WordSplitPart
{
    qint32 number = 0;
    QList<qint32> pages;
};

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

/// Runs of each consecutive pages of an n-page document; the last run holds
/// what is left.
QList<WordSplitPart> planEachN(qint32 n, qint32 each);
/// gap parts, the i-th holding every gap-th page from page i on; parts that
/// would hold no page are left out.
QList<WordSplitPart> planByGap(qint32 n, qint32 gap);

/// "%1.%2-%3-%4.%5" of base, number, first and last page and suffix, the
/// numbers padded with "0" to width; base and suffix go in as they are.
QString wordPartFileName(const QString &base, const QString &suffix, qint32 width, qint32 number, qint32 first,
                         qint32 last);

/// The deletions that leave exactly the pages kept (indexes from 0,
/// ascending, below n) of an n-page document: one run for each gap between
/// kept pages and one for the pages after the last, in the order they are
/// made, each numbered as the document stands after the runs before it.
QList<WordPageRun> deletionRuns(qint32 n, const QList<qint32> &kept);
