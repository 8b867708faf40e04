#pragma once

#include "office/officehandle.h"

#include <QString>

#include <memory>

class WordRange;
struct WordSelectionData;

/// Word's `Selection` of one document: the office's view cursor of it, whose
/// pages are those of the document as laid out.
class WordSelection : public OfficeHandle<WordSelectionData>
{
public:
    /// The constants of Word's object model that the members take.
    enum : int {
        wdGoToPage = 1,
        wdGoToAbsolute = 1,
        wdNumberOfPagesInDocument = 4,
        wdStory = 6,
        wdMove = 0,
        wdExtend = 1,
        wdSectionBreakContinuous = 3,
    };

    /// `Information`; only wdNumberOfPagesInDocument: the laid-out page count
    /// (never the statistics stored in the file). -1 on failure. The
    /// selection is left as it was.
    int information(int type) const;
    /// `GoTo` with wdGoToPage, wdGoToAbsolute and a page from 1: an
    /// insertion point at the start of that page; false for a page that
    /// does not exist.
    bool goTo(int what, int which, int count);
    /// `Select` on the selection itself: it stays as it is.
    bool select();
    /// `Range`: the text the selection spans.
    WordRange range() const;
    /// `EndKey` with wdStory: to the end of the document, extending the
    /// selection with wdExtend.
    bool endKey(int unit, int extend);
    /// `Delete`: removes the selected text.
    bool deleteText();
    /// `InsertBreak` with wdSectionBreakContinuous. The office has no
    /// continuous section breaks in a text; what the break does for Word
    /// after pages are deleted is done here: the pages before and after the
    /// insertion point run on without a page of their own in between, each
    /// keeping its own page breaks and page styles, and a paragraph left
    /// empty at the very end of the text (what a deletion to the end leaves)
    /// goes, so no blank page follows the kept ones.
    bool insertBreak(int type);
    /// `InsertFile` with `FileName`: the whole content of that document at
    /// the insertion point, which then stands after it, so successive calls
    /// follow one another, each starting a paragraph of its own. The password
    /// opens an encrypted file. False when the file cannot be read, also when
    /// the office would silently insert nothing of it.
    bool insertFile(const QString &fileName, const QString &password = QString());
};
