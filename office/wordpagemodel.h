#pragma once

#include "office/officehandle.h"

#include <QList>
#include <QString>
#include <QStringList>

class WordPosition;
class WordSelection;
struct WordPageModelData;

/// What one laid-out page of a Word document shows, piece by piece.
struct WordPage
{
    QString look;   // its page style's size and margins
    QString body;   // body text, tables cell by cell, notes left out
    QString labels; // list labels of the paragraphs that begin on it
    /// Whether the page begins and ends in the body text, so labels holds
    /// every paragraph of the body on it (not only a table cell's).
    bool labelsWhole = false;
    QString notes;  // footnotes and endnotes whose citation stands on it
    QString header; // the header and footer its style shows there, with a
    QString footer; // mark for each page-number, date and file-name field
    /// Every header and footer its page style has (first page, left and
    /// right), whichever the page shows.
    QStringList furniture;
    QString shapes; // drawn objects standing on it, by kind and text
    /// What its document's page-number, file-name and date fields show
    /// (marked in the body): a letter or a name another document shows
    /// otherwise.
    QStringList fieldTexts;
    /// What its document's cross-reference fields show: the office may
    /// hold one's text only once it has laid it out.
    QStringList referenceTexts;
    /// What its document's tracked deletions in table cells hold, longest
    /// first: the body reads them where the layout may draw none, and
    /// counts one at a page's end on a page a user cannot tell.
    QStringList deletionTexts;
    /// What the tracked deletions that begin on it hold.
    QStringList deletions;
    /// Where it begins in a table that repeats heading rows on every page:
    /// how those rows break into lines, each cell's lines as laid out. The
    /// text reads the same however a narrow cell wraps.
    QStringList headingLines;

    /// All of it as one text, each piece under its own heading.
    QString text() const;
    /// Which piece of what it shows differs from what the other page shows;
    /// empty when none does. Blanks, and digits in the body, do not count
    /// (page-number and statistics fields count their own document), nor
    /// which of its page style's headers and footers a page shows: the first
    /// page's, a left or a right one follows the page's own position.
    QString differenceFrom(const WordPage &other) const;
    /// A text by its visible characters only: the office may lay blanks
    /// and paragraph ends out differently after a cut.
    static QString comparable(const QString &text);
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
/// moves the document's selection. A model reads the document as it is when
/// it first reads a page; after an edit, take a new one.
class WordPageModel : public OfficeHandle<WordPageModelData>
{
public:
    /// The model of the document whose selection it is.
    static WordPageModel of(const WordSelection &selection);

    /// Lays the whole document out again at once, not bit by bit while idle
    /// as after a load; a document whose pages then break otherwise has no
    /// steady pages (the office's PDF export of the file may show either).
    /// False when the office failed.
    bool layOutAfresh();
    /// The laid-out page count, blank pages and endnote pages included
    /// (never the statistics stored in the file); -1 on failure. The
    /// selection is left as it was.
    int pageCount() const;
    /// What the page (from 1) shows; ok is false when the page does not
    /// exist or cannot be read. The first page's body holds any hidden text
    /// before it, the last page's any hidden text after it.
    WordPage page(int page, bool *ok) const;
    /// Pages read from now on hold no list labels: for a cut of a document
    /// none of whose body paragraphs shows one, a part's paragraphs cannot
    /// show one either, and reading them one by one is most of a page's cost.
    void leaveLabelsUnread();
    /// Shown text: hidden text left out, capitals as shown, and a mark for
    /// each field whose value belongs to the file or the moment. ok is false
    /// when the office failed.
    WordShownText shownText(bool *ok) const;

    /// Where a cut before the page goes: the page's start (for the first
    /// page, the text's start, hidden text there included), or,
    /// when the page begins inside a row of a table of the body, the start
    /// of the next row (after the table for its last row), so the row stays
    /// whole before the cut. Null when the page does not exist.
    WordPosition cutPlace(int page) const;
    /// Where the text that a cut removes from the page (from 1) on begins:
    /// its cut place, or, when the page begins right after a manual line
    /// break, before that break, which ends the line before the page and
    /// would otherwise leave an empty line more on the page before the cut.
    WordPosition cutStart(int page) const;
    /// Whether the page (from 2) begins inside a row of a table, which then
    /// goes whole with the page before it: the table's column count, or 0.
    int beginsInsideRow(int page) const;
    /// The page (from 1) a place of the body lies on; 0 when it cannot be
    /// read.
    int pageOf(const WordPosition &place) const;
    /// The name of the page style the page (from 1) shows; empty when the
    /// page does not exist.
    QString pageStyleOf(int page) const;
    /// Makes the text at a cut place open a page of the page style, as the
    /// page that began there did before the cut; only where a paragraph or
    /// a table begins, or in the text's first paragraph. False when the
    /// office failed.
    bool startPage(const WordPosition &place, const QString &pageStyle);
    /// Whether the page (from 2) goes on with a run of its page style that
    /// has a header or footer of its own for the run's first page: the page
    /// shows the usual ones, where a part that begins with it would show
    /// the first page's (of another height, which moves the text).
    bool goesOnWithFirstPageHeaders(int page) const;
    /// Makes the page style show its usual headers and footers on the first
    /// page of a run too. False when the office failed.
    bool shareFirstPageHeaders(const QString &pageStyle);
    /// How many characters of a symbol font's own range (a Wingdings or
    /// Symbol sign) the document holds in a font that does not read them
    /// as such signs, and so shows none; -1 when the office failed.
    int unshownSymbols() const;
    /// Where the body text of each page (from 1) ends, as the layout draws
    /// it (hundredths of a millimetre down the laid-out pages); empty when
    /// the office failed. Two layouts of the same text that differ here put
    /// it at other heights of its pages.
    QList<int> pageEndHeights() const;
    /// The pages (from 1) where the text of a footnote or endnote begins
    /// and the layout runs it on to a later page; empty when the office
    /// failed or there is none.
    QList<int> pagesWithNotesRunningOn() const;
    /// Whether the body text ends with a table and the empty paragraph the
    /// office keeps after it.
    bool endsWithTable() const;
    /// Gives each empty paragraph of the body and its tables the character
    /// formatting it shows as its own. A .doc file keeps character
    /// formatting by runs: the office writes none for an empty paragraph
    /// that only inherits it, which then reads back in the run before it
    /// (30 points instead of 12) and moves the text below. False when the
    /// office failed.
    bool keepEmptyParagraphsFormatting();
    /// Notes what each field that shows a bookmark's or a reference mark's
    /// text shows now, before a cut: one whose target goes with the cut
    /// would show an error. False when the office failed.
    bool noteReferenceTexts();
    /// After the cut, puts what such a field showed in its place where its
    /// target is gone. False when the office failed.
    bool keepReferenceTexts();
    /// For a cut down to the kept pages (from 1, ascending), before the
    /// text of the others goes: removes the drawn objects that stand on the
    /// other pages (the anchor of one can be a paragraph that runs on into a
    /// kept page), and gives those pinned to a kept page its number after
    /// the cut. False when the office failed.
    bool keepObjectsOf(const QList<int> &keptPages);
    /// The body text between two cut places (a null place: the start, or
    /// the end, of the text), tables by whole rows; what a part whose cut
    /// moved to a row's end must hold. ok is false when the office failed.
    QString textBetweenCuts(const WordPosition &from, const WordPosition &to, bool *ok) const;
    /// The notes (in order) and drawn objects (sorted) that the kept pages
    /// (from 1) hold when every row of a table of the body goes whole with
    /// the page where it begins, as the cut takes it: a note cited, or an
    /// object anchored, in such a row goes with the row. Only the notes and
    /// shapes of the page are filled; ok is false when the office failed.
    WordPage heldByRows(const QList<int> &keptPages, bool *ok) const;
    /// The list labels of the body's paragraphs that begin between two cut
    /// places (null: the start, or the end, of the text), as textBetweenCuts
    /// reads the text; ok is false when the office failed.
    QString labelsBetweenCuts(const WordPosition &from, const WordPosition &to, bool *ok) const;
    /// Whether the layout shows no space above the paragraph that opens at
    /// a cut place (a page the text runs on to), where the same paragraph
    /// opening a part would have it, and move the part's text down. False
    /// when no paragraph of the body opens there.
    bool dropsSpaceAbove(const WordPosition &place) const;
    /// Takes the space above away from the paragraph that opens at a cut
    /// place. False when the office failed.
    bool leaveOutSpaceAbove(const WordPosition &place);
};
