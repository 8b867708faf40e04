#pragma once

#include <QList>
#include <QString>

/// Reads a typed page list such as "1,2,3,8-15" for a document of pageCount
/// pages: items separated by "," (or " ", ";", "'", ".", "/", "；", "‘", "，",
/// "。", "、"), each a page number or a range joined by "-" (or "_", "——")
/// whose missing start is the first page and missing end the last.
/// Returns page indexes from 0, ascending, each once, each below pageCount:
/// items that name no page are dropped one by one and a range is cut off at
/// the last page, so the list never holds more than pageCount entries.
QList<qint32> parsePageList(QString text, qint32 pageCount);
