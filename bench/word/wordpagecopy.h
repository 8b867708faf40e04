#pragma once

#include <QList>
#include <QString>

#include <memory>

class WordDocument;
struct WordPageCopyData;

/// Builds new documents from pages of an open Word document inside the
/// office: each run of pages is selected through the source's layout and
/// carried over by the office's own transfer between two views (never the
/// system clipboard) into a frame made once from the source without its
/// content (its styles, headers and footers, defaults and layout settings),
/// each run starting a page of the style its first page shows.
class WordPageCopy
{
public:
    explicit WordPageCopy(const WordDocument &source);
    ~WordPageCopy();
    WordPageCopy(const WordPageCopy &) = delete;
    WordPageCopy &operator=(const WordPageCopy &) = delete;

    /// Writes the pages (indexes from 0, ascending, of the source's n pages)
    /// as a new document at path, in the format of its extension. False,
    /// with lastError, when a step failed; the new document is closed
    /// either way.
    bool writePages(qint32 n, const QList<qint32> &pages, const QString &path);
    QString lastError() const;

private:
    std::unique_ptr<WordPageCopyData> d;
};
