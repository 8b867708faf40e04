#pragma once

#include <QString>

// A1 addresses of worksheet cells; rows and columns count from 1.

/// Column letters: 1 "A", 26 "Z", 27 "AA", 703 "AAA"; empty for 0 or less.
QString columnLetters(qint32 column);
/// "B3" for row 3, column 2.
QString cellAddress(qint32 row, qint32 column);
/// "A1:D10" for top 1, left 1, bottom 10, right 4.
QString rangeAddress(qint32 top, qint32 left, qint32 bottom, qint32 right);
