/*
 * Inclusive rectangles built from a corner and a size: 0 rows gives bottom = top - 1, which is
 * empty.
 */
#include "tools/excel/cellrect.h"

CellRect CellRect::fromCorner(qint32 top, qint32 left, qint32 rows, qint32 columns)
{
    return {top, left, top + rows - 1, left + columns - 1};
}

CellRect CellRect::movedTo(qint32 row, qint32 column) const
{
    return fromCorner(row, column, rowCount(), columnCount());
}
