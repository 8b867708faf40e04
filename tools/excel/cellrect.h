#pragma once

#include <QtGlobal>

/// A rectangle of cells, counted from 1 and inclusive. The empty rectangle
/// is top 1, left 1, bottom 0, right 0.
struct CellRect
{
    qint32 top = 1;
    qint32 left = 1;
    qint32 bottom = 0;
    qint32 right = 0;

    /// The rectangle with that top left cell and that many rows and columns.
    static CellRect fromCorner(qint32 top, qint32 left, qint32 rows, qint32 columns);
    /// Same size, its top left cell moved to (row, column).
    CellRect movedTo(qint32 row, qint32 column) const;
    qint32 rowCount() const { return bottom - top + 1; }
    qint32 columnCount() const { return right - left + 1; }
    bool isEmpty() const { return bottom < top || right < left; }

    bool operator==(const CellRect &o) const
    {
        return top == o.top && left == o.left && bottom == o.bottom && right == o.right;
    }
};
