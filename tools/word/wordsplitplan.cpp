#include "tools/word/wordsplitplan.h"

QList<WordPageRun> deletionRuns(qint32 n, const QList<qint32> &kept)
{
    // The pages kept so far stand together at the front, so everything
    // between the last kept page and the next one goes in one run.
    QList<WordPageRun> runs;
    qint32 keptSoFar = 0;
    qint32 removed = 0;
    qint32 count = n;
    for (const qint32 k : kept) {
        const qint32 p = k + 1 - removed;
        if (p > keptSoFar + 1) {
            runs << WordPageRun{keptSoFar + 1, p - 1, count};
            const qint32 gone = p - 1 - keptSoFar;
            removed += gone;
            count -= gone;
        }
        ++keptSoFar;
    }
    if (count > keptSoFar)
        runs << WordPageRun{keptSoFar + 1, count, count};
    return runs;
}

QList<WordPageGap> droppedPages(qint32 n, const QList<qint32> &kept)
{
    QList<WordPageGap> gaps;
    qint32 next = 1; // the first page not yet looked at
    for (const qint32 k : kept) {
        if (k + 1 > next)
            gaps << WordPageGap{next, k};
        next = k + 2;
    }
    if (next <= n)
        gaps << WordPageGap{next, n};
    return gaps;
}
