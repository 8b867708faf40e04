#include "tools/excel/excelsplitplan.h"

QVector<LineSpan> fixedRuns(qint32 first, qint32 last, qint32 size)
{
    QVector<LineSpan> runs;
    qint32 count = 0;
    qint32 start = first;
    for (qint32 line = first; line <= last; ++line) {
        if (count == 0)
            start = line;
        ++count;
        if (count == size) {
            runs.append({start, line});
            count = 0;
        }
    }
    if (count > 0)
        runs.append({start, last});
    return runs;
}

QVector<LineSpan> blocksBetweenEmptyRuns(qint32 first, qint32 last, qint32 separator,
                                         const std::function<bool(qint32 line)> &isEmpty)
{
    QVector<LineSpan> blocks;
    qint32 run = 0;       // empty lines in a row so far
    qint32 seen = 0;      // lines with a value since the last separator
    qint32 cutEnd = first - 1; // last line of the block the latest separator closed
    qint32 start = first; // first line of the current block
    for (qint32 line = first; line <= last; ++line) {
        if (isEmpty(line)) {
            ++run;
            if (run == separator) {
                seen = 0;
                cutEnd = line - separator;
            }
            continue;
        }
        run = 0;
        if (seen == 0) {
            if (cutEnd >= start)
                blocks.append({start, cutEnd});
            start = line;
        }
        ++seen;
    }
    if (start <= last)
        blocks.append({start, last});
    return blocks;
}
