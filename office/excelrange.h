#pragma once

#include "office/officehandle.h"

#include <QVariant>
#include <QVector>

struct ExcelRangeData;

/// Excel's `Range`: a rectangle of cells of one sheet.
class ExcelRange : public OfficeHandle<ExcelRangeData>
{
public:
    /// `Row` and `Column`: number of the first row and column, from 1; -1 on failure.
    int row() const;
    int column() const;
    /// `Rows.Count` and `Columns.Count`; -1 on failure.
    int rowCount() const;
    int columnCount() const;
    /// `Value` of the first cell: a number (double) or a text (a formula's
    /// result, an error's text); invalid for an empty cell or on failure.
    QVariant value() const;
    /// `Text` of the first cell: its value as the cell shows it, in its
    /// number format (a date as a date); empty for an empty cell.
    QString text() const;
    /// `Formula` of the first cell: its formula in the office's notation
    /// ("=$A$1*2"), or its content when it holds no formula.
    QString formula() const;
    /// Whether each cell has a value, row by row (the batched form of
    /// `Value` for walking many cells); empty on failure.
    QVector<bool> cellsWithValue() const;
    /// Whether each cell holds a formula, row by row; empty on failure.
    QVector<bool> cellsWithFormula() const;
    /// `Copy` without destination: the range becomes what the instance's next
    /// `ExcelWorksheet::paste` puts down.
    bool copy() const;
    /// `Copy` with `Destination`: values, formulas and formats land with
    /// their top left cell on the destination's, also across workbooks of the
    /// instance. References among the copied cells follow them, absolute ones
    /// too; a formula that would give another result where it lands (it
    /// refers to cells left behind) gets the source cell's result instead;
    /// *replaced, when given, gets how many formulas did.
    bool copy(const ExcelRange &destination, int *replaced = nullptr) const;

private:
    QVector<bool> cellsWith(qint16 flags) const;
};
