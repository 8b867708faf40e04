#pragma once

#include "office/officehandle.h"

#include <QString>
#include <QStringList>

class WordSelection;
struct WordSelectionData;

/// What one laid-out page of a Word document shows, piece by piece.
struct WordPage
{
    QString look;   // its page style's size and margins
    QString body;   // body text, tables cell by cell, notes left out
    QString labels; // list labels of the paragraphs that begin on it
    QString header; // the header and footer its style shows there, with a
    QString footer; // mark for each page-number, date and file-name field
    QString shapes; // shapes and frames standing on it, by kind and text

    /// All of it as one text, each piece under its own heading.
    QString text() const;
};

/// What a whole document shows, wherever it is laid out, in document order:
/// what a joined document must hold of each of its sources.
struct WordShownText
{
    QStringList body;  // paragraphs of the body, each table cell by cell
    QStringList notes; // footnotes, then endnotes
    QStringList boxes; // texts of text boxes, frames and drawn shapes
};

/// The one reading of what a Word document shows, page by page or as a
/// whole, through the office's layout of it. The split cuts by it and checks
/// its parts by it; a join checks its sources against it. Reading a page
/// moves the document's selection.
class WordPageModel : public OfficeHandle<WordSelectionData>
{
public:
    /// The model of the document whose selection it is.
    static WordPageModel of(const WordSelection &selection);

    /// The laid-out page count, blank pages and endnote pages included
    /// (never the statistics stored in the file); -1 on failure. The
    /// selection is left as it was.
    int pageCount() const;
    /// What the page (from 1) shows; ok is false when the page does not
    /// exist or cannot be read.
    WordPage page(int page, bool *ok) const;
    /// Shown text: hidden text left out, capitals as shown, and a mark for
    /// each field whose value belongs to the file or the moment. ok is false
    /// when the office failed.
    WordShownText shownText(bool *ok) const;

    /// Whether the page (from 1) opens a run of pages of one page style,
    /// which then shows the style's first-page header and footer.
    bool opensPageRun(int page) const;
    /// Makes the first page show the header and footer of the pages after
    /// it: for a text that now begins with a page from inside a run.
    bool continuePageRun();
};
