#include "tools/word/wordsplitplan.h"

#include "util/pathutil.h"

QList<WordSplitPart> planEachN(qint32 n, qint32 each)
{
    QList<WordSplitPart> parts;
    if (n < 1 || each < 1)
        return parts;
    qint32 number = 0;
    for (qint64 next = 0; next < n; next += each) {
        WordSplitPart part;
        part.number = ++number;
        const qint64 end = qMin<qint64>(next + each, n);
        for (qint64 p = next; p < end; ++p)
            part.pages << qint32(p);
        parts << part;
    }
    return parts;
}

QList<WordSplitPart> planByGap(qint32 n, qint32 gap)
{
    QList<WordSplitPart> parts;
    for (qint32 i = 0; i < gap && i < n; ++i) {
        WordSplitPart part;
        part.number = i + 1;
        for (qint64 p = i; p < n; p += gap)
            part.pages << qint32(p);
        parts << part;
    }
    return parts;
}

QString wordPartFileName(const QString &base, const QString &suffix, qint32 width, qint32 number, qint32 first,
                         qint32 last)
{
    // Pieces are joined, never substituted, so a "%1" in the name stays.
    return base + QLatin1Char('.') + zeroPadded(number, width) + QLatin1Char('-') + zeroPadded(first, width)
           + QLatin1Char('-') + zeroPadded(last, width) + QLatin1Char('.') + suffix;
}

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
