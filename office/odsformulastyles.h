#pragma once

#include <QByteArray>

/// The formula cells of an .ods content part as the office writes them: a
/// cell whose style is its column's default one is written without a style,
/// and the office, reading the file again, then shows its formula's result
/// in the format of the result's kind (a date, a percentage) where the cell
/// showed General. Names the column's style on such a formula cell.
class OdsFormulaStyles
{
public:
    /// The content part with the column's default style named on each
    /// formula cell that has none; empty when nothing changes.
    static QByteArray withOwnStyles(const QByteArray &contentXml);
};
