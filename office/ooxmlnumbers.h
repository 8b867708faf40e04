#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>

/// The number cells of an .xlsx sheet part as the office writes them: with
/// fifteen significant digits, where a workbook holds seventeen (a time of
/// day 21916.000115740742 written 21916.0001157407 shows a second less).
/// Puts back the exact values of the document the part was written from.
class OoxmlNumbers
{
public:
    /// A cell's place, counted from 0.
    static quint64 key(int column, int row) { return (quint64(quint32(row)) << 32) | quint32(column); }

    /// The rows (counted from 0) holding a number cell, in order.
    static QList<int> numberRows(const QByteArray &sheetXml);
    /// The sheet part with each number cell's value written exactly where
    /// exact holds a value for its place that the written one only rounds
    /// (the same to fifteen digits); empty when nothing changes.
    static QByteArray withExactValues(const QByteArray &sheetXml, const QHash<quint64, double> &exact);
    /// The sheet parts of the workbook part's sheets, in the workbook's
    /// order; rels is the workbook part's relationships part.
    static QList<QByteArray> sheetParts(const QByteArray &workbookName, const QByteArray &workbookXml,
                                        const QByteArray &rels);
};
