/*
 * Turns 1-based row and column numbers into A1 text; column letters count in base 26 with digits 1
 * to 26 instead of 0 to 25.
 */
#include "tools/excel/a1address.h"

QString columnLetters(qint32 column)
{
    QString letters;
    while (column > 0) {
        qint32 d = column % 26;
        if (d == 0)
            d = 26;
        // For 27: d is 1, giving "A", and column becomes 1; the next pass prepends "A", giving
        // "AA". For 26, d is 0 and so becomes 26, giving "Z", and column becomes 0.
        letters.prepend(QChar(64 + d));
        column = (column - d) / 26;
    }
    return letters;
}

QString cellAddress(qint32 row, qint32 column)
{
    return columnLetters(column) + QString::number(row);
}

QString rangeAddress(qint32 top, qint32 left, qint32 bottom, qint32 right)
{
    return cellAddress(top, left) + QLatin1Char(':') + cellAddress(bottom, right);
}
