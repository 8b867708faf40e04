#pragma once

// The UNO side of the automation objects; only the layer includes this.

#include "office/officesession.h"

#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include <QString>
#include <QStringList>

#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/sheet/XSpreadsheet.hpp>
#include <com/sun/star/sheet/XSpreadsheetDocument.hpp>
#include <com/sun/star/table/CellRangeAddress.hpp>
#include <com/sun/star/table/XCellRange.hpp>
#include <com/sun/star/text/XText.hpp>
#include <com/sun/star/text/XTextField.hpp>
#include <com/sun/star/text/XTextDocument.hpp>
#include <com/sun/star/text/XTextRange.hpp>
#include <com/sun/star/text/XTextTable.hpp>
#include <com/sun/star/text/XTextViewCursor.hpp>

struct OfficeApplicationData
{
    OfficeSessionPtr session;
};

/// A document of the instance, as the office's interface of its kind sees it.
template<class Document>
struct OfficeDocumentData
{
    OfficeSessionPtr session;
    css::uno::Reference<Document> doc;
};

struct ExcelWorkbookData : OfficeDocumentData<css::sheet::XSpreadsheetDocument>
{
};

struct ExcelWorksheetData : ExcelWorkbookData
{
    css::uno::Reference<css::sheet::XSpreadsheet> sheet;
};

struct ExcelRangeData : ExcelWorksheetData
{
    css::uno::Reference<css::table::XCellRange> range;
    css::table::CellRangeAddress address;
    bool wholeSheet = false;
};

struct WordDocumentData : OfficeDocumentData<css::text::XTextDocument>
{
    bool openedReadOnly = false; // the load asked for it: never written back
};

struct WordSelectionData : WordDocumentData
{
    css::uno::Reference<css::text::XTextViewCursor> cursor;
};

/// A paragraph or a table of a text; a table also by its name, since the
/// office hands out another object for the same table.
struct WordTextElement
{
    css::uno::Reference<css::uno::XInterface> element;
    bool table = false;
    rtl::OUString name; // a table's
};
/// The paragraphs and tables of a text, in order.
std::vector<WordTextElement> wordTextElements(const css::uno::Reference<css::text::XText> &text);
/// Where a cell's text begins: in the first cell of a table that opens it.
css::uno::Reference<css::text::XTextRange> wordCellStart(const css::uno::Reference<css::text::XText> &cell);
/// A table that stands inside a cell of a table of the body: that table and
/// the row of the cell, and whether the inner table opens that row (it opens
/// a cell of the first column, and so on inward).
struct WordInnerTable
{
    css::uno::Reference<css::text::XTextTable> table;
    rtl::OUString name;
    sal_Int32 row = -1;
    bool opensRow = false;
    /// The inner table itself, and how deep it stands (0: right in a cell
    /// of the body's table).
    css::uno::Reference<css::text::XTextContent> self;
    int depth = 0;
};
/// The tables inside cells of the body's tables, by name.
std::map<rtl::OUString, WordInnerTable> wordInnerTables(const css::uno::Reference<css::text::XText> &body);
/// Whether a place lies in a table inside a cell of a table of the body;
/// then that row, and whether the place opens it.
bool wordInnerRow(const css::uno::Reference<css::text::XText> &body, const css::uno::Reference<css::text::XTextRange> &place,
                  WordInnerTable *row, bool *opens);

/// While one lives, on its thread, the tables inside the body's cells are
/// read once into kept and taken from there, not walked again (every cell
/// of every table) for each place asked about: for reads of a document that
/// does not change meanwhile.
class WordInnerTablesRead
{
public:
    explicit WordInnerTablesRead(std::optional<std::map<rtl::OUString, WordInnerTable>> &kept);
    ~WordInnerTablesRead();
    WordInnerTablesRead(const WordInnerTablesRead &) = delete;
    WordInnerTablesRead &operator=(const WordInnerTablesRead &) = delete;

private:
    std::optional<std::map<rtl::OUString, WordInnerTable>> *m_before;
};

/// What the page model found where on the layout, read once per document:
/// the drawn objects and the notes, each by the page it stands on.
struct WordPageModelData : WordSelectionData
{
    struct Placed
    {
        css::uno::Reference<css::beans::XPropertySet> object;
        int page = 0;        // 0: not on a page of the body (a header's)
        bool pinned = false; // anchored to a page number
        QString shown;       // its kind and text
    };
    bool indexed = false;
    std::vector<Placed> objects;
    std::vector<std::pair<int, QString>> notes; // page of its citation, text
    QStringList ownFieldTexts; // what fields of the file's name or the moment show
    // What every page read of the same layout shares, read once: the
    // document does not change while its pages are read.
    struct StyleFrame
    {
        bool exists = false;
        QString look;
        QStringList furniture;
        QString headers[4]; // by (first of its run, even page)
        QString footers[4];
        bool read[4] = {false, false, false, false};
    };
    bool settled = false;
    int lastBodyPage = 0;
    std::map<int, QString> pageStyles;
    std::map<QString, StyleFrame> styleFrames;
    QStringList referenceTexts; // what cross-reference fields show
    struct Deletion // a tracked one
    {
        int page = 0; // where its start lies
        QString text;
        bool inCell = false; // in a table's cell
    };
    std::vector<Deletion> deletions;
    QStringList deletionTexts; // what those in cells hold, longest first
    std::vector<WordTextElement> bodyElements; // the body's paragraphs and tables
    // The tables inside the body's cells, read once while the model only
    // reads; dropped when it edits.
    std::optional<std::map<rtl::OUString, WordInnerTable>> innerTables;
    bool labelsUnread = false; // pages are read without their list labels
    // How the heading rows of a table that repeats them break into lines,
    // by the table's name.
    std::map<rtl::OUString, QStringList> headingLines;
    // Fields that show a bookmark's or a reference mark's text, with what
    // they showed before a cut.
    std::vector<std::pair<css::uno::Reference<css::text::XTextField>, rtl::OUString>> references;
};

struct WordPositionData
{
    css::uno::Reference<css::text::XTextRange> anchor;
};

struct WordRangeData : WordSelectionData
{
    css::uno::Reference<css::text::XTextRange> start;
    css::uno::Reference<css::text::XTextRange> end;
    std::shared_ptr<WordPositionData> endPlace; // the place the end was set to
};

/// Lets the office finish laying out a text document after an edit or a
/// load, so every page can be reached and is counted once.
void settleWordLayout(const css::uno::Reference<css::text::XTextDocument> &doc);
/// Puts the view cursor at the start of the page (from 1) of the laid-out
/// text; false when there is no such page.
bool jumpToWordPage(const css::uno::Reference<css::text::XTextViewCursor> &view, int page);
/// The heading rows a table shows again at the top of every page it runs on
/// to; 0 when it repeats none.
sal_Int32 repeatedWordRows(const css::uno::Reference<css::text::XTextTable> &table);
/// The row (from 0) of a table that a cell's name ("B3", "A2.1.1" in a split
/// cell) names; -1 when it names none.
int wordCellRow(const QString &cellName);
/// Takes the page style off a paragraph (or the paragraphs a cursor spans),
/// so that it begins no page. Resetting it to its default is not enough
/// where the office moved a deleted table's page style onto the paragraph:
/// the style stays until its name is set empty.
void clearWordPageStyle(const css::uno::Reference<css::beans::XPropertySet> &paragraph);
/// Whether a text is the body text of a Writer document (not a cell, a
/// frame, a header or a note).
bool isWordBodyText(const css::uno::Reference<css::text::XText> &text);
/// The kind of label (css::style::NumberingType) a list paragraph shows at
/// its level; NUMBER_NONE for a paragraph that is no list item.
sal_Int16 wordListLabelType(const css::uno::Reference<css::uno::XInterface> &paragraph);
/// The list label a paragraph shows ("1.", "a)"); empty for none.
rtl::OUString wordListLabel(const css::uno::Reference<css::uno::XInterface> &paragraph);

/// Media descriptor of a hidden load: no macros, no link updates, no
/// interaction handler (nothing can wait for an answer), the password only
/// when one is given; read-only when asked, so the document cannot be stored.
css::uno::Sequence<css::beans::PropertyValue> hiddenLoadArguments(const QString &password, bool readOnly = false);

/// Loads a document into the instance and tracks it; null when the office
/// refuses or the document is not of the kind asked for.
css::uno::Reference<css::lang::XComponent> loadDocument(OfficeSession &session, const QString &url,
                                                        const QString &password, OfficeKind kind,
                                                        bool readOnly = false);

/// What `Workbooks` and `Documents` share: `Add`, a new document of the
/// kind; `Open`, the file at path (which must be a file) loaded hidden; and
/// `Close` of every document of the kind, without saving. The documents are
/// tracked by the instance; null when the office refuses.
css::uno::Reference<css::lang::XComponent> newDocument(OfficeSession &session, OfficeKind kind);
css::uno::Reference<css::lang::XComponent> openDocumentFile(OfficeSession &session, const QString &path,
                                                            const QString &password, OfficeKind kind,
                                                            bool readOnly = false);
bool closeAllDocuments(OfficeSession &session, OfficeKind kind);
/// A source document for copying from: loaded hidden and read-only from
/// path (a regular file); with the password only when it does not open
/// without it, so a document that is not encrypted never takes one on (and
/// is never saved encrypted by mistake). asNew loads it as a new untitled
/// document instead, which can be edited and saved like one from `Add`.
/// encrypted tells whether the password was needed. Tracked; null when the
/// office refuses.
css::uno::Reference<css::lang::XComponent> openSourceFile(OfficeSession &session, const QString &path,
                                                          const QString &password, OfficeKind kind, bool asNew,
                                                          bool *encrypted);

/// What `Workbook` and `Document` share. `SaveAs`: writes the document to
/// path with the filter of the path's extension, the password kept as the
/// file's encryption; false when the instance has ended, the office refuses,
/// the extension has no filter, or a password was given and the file came
/// out readable without it (the file is then removed). `Save`: writes it to
/// its own file. `Close`: closes it without saving; false when the instance
/// has ended.
bool storeDocument(OfficeSession &session, const css::uno::Reference<css::uno::XInterface> &doc,
                   const QString &path, const QString &password, OfficeKind kind);
/// The output filter that the extension of path names; empty for none.
QString storeFilterFor(const QString &path, OfficeKind kind);
bool storeDocumentInPlace(OfficeSession &session, const css::uno::Reference<css::uno::XInterface> &doc);
/// Writes a document the office holds read-only (a .docx protected against
/// changes opens so whatever the load asked) back to its own file, in the
/// filter and with the encryption it was loaded with. readOnly tells whether
/// the office holds it so; false when it does not or the write fails (the
/// file is then as it was).
bool storeReadOnlyInPlace(OfficeSession &session, const css::uno::Reference<css::uno::XInterface> &doc, bool *readOnly);
bool closeTrackedDocument(OfficeSession &session, const css::uno::Reference<css::uno::XInterface> &doc);

/// Access to the UNO side of the public wrappers, which befriend it.
struct OfficeObjects
{
    template<class Wrapper, class Data>
    static Wrapper make(const std::shared_ptr<Data> &data)
    {
        Wrapper w;
        w.d = data;
        return w;
    }
    template<class Wrapper>
    static auto data(const Wrapper &w) -> decltype(w.d)
    {
        return w.d;
    }
    /// A workbook or document on doc, one the instance tracks; null for none.
    template<class Wrapper>
    static Wrapper document(const OfficeSessionPtr &session, const css::uno::Reference<css::lang::XComponent> &doc)
    {
        Wrapper w;
        if (!doc.is())
            return w;
        auto data = std::make_shared<typename decltype(w.d)::element_type>();
        data->session = session;
        data->doc.set(doc, css::uno::UNO_QUERY);
        w.d = data;
        return w;
    }
};
