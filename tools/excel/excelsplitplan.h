#pragma once

#include <QVector>

#include <functional>

// How the Excel split cuts the lines (rows or columns) of a used range into
// parts. Plain numbers in, plain numbers out: the office is not involved.

/// Lines first to last of one part, inclusive.
struct LineSpan
{
    qint32 first = 0;
    qint32 last = 0;

    bool operator==(const LineSpan &o) const { return first == o.first && last == o.last; }
};

/// Consecutive runs of size lines from first to last, the last run holding
/// the rest; size below 1 gives one run of them all. None when last < first.
QVector<LineSpan> fixedRuns(qint32 first, qint32 last, qint32 size);

/// The blocks of lines first to last between separators, a separator being
/// a run of at least separator empty lines. Empty lines before the first
/// line with a value belong to no block, a shorter run of empty lines stays
/// inside its block, and the last block runs to the end (its trailing empty
/// lines included). A range with no value at all is one block of it all;
/// separator below 1 never separates.
QVector<LineSpan> blocksBetweenEmptyRuns(qint32 first, qint32 last, qint32 separator,
                                         const std::function<bool(qint32 line)> &isEmpty);
