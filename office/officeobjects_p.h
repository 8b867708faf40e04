#pragma once

// The UNO side of the automation objects; only the layer includes this.

#include "office/officesession.h"

#include <memory>

#include <com/sun/star/sheet/XSpreadsheet.hpp>
#include <com/sun/star/sheet/XSpreadsheetDocument.hpp>
#include <com/sun/star/table/CellRangeAddress.hpp>
#include <com/sun/star/table/XCellRange.hpp>
#include <com/sun/star/text/XTextDocument.hpp>
#include <com/sun/star/text/XTextRange.hpp>
#include <com/sun/star/text/XTextViewCursor.hpp>

struct ExcelApplicationData
{
    OfficeSessionPtr session;
};

struct ExcelWorkbookData
{
    OfficeSessionPtr session;
    css::uno::Reference<css::sheet::XSpreadsheetDocument> doc;
};

struct ExcelWorksheetData
{
    OfficeSessionPtr session;
    css::uno::Reference<css::sheet::XSpreadsheetDocument> doc;
    css::uno::Reference<css::sheet::XSpreadsheet> sheet;
};

struct ExcelRangeData
{
    OfficeSessionPtr session;
    css::uno::Reference<css::sheet::XSpreadsheetDocument> doc;
    css::uno::Reference<css::sheet::XSpreadsheet> sheet;
    css::uno::Reference<css::table::XCellRange> range;
    css::table::CellRangeAddress address;
    bool wholeSheet = false;
};

struct WordApplicationData
{
    OfficeSessionPtr session;
};

struct WordDocumentData
{
    OfficeSessionPtr session;
    css::uno::Reference<css::text::XTextDocument> doc;
};

struct WordSelectionData
{
    OfficeSessionPtr session;
    css::uno::Reference<css::text::XTextDocument> doc;
    css::uno::Reference<css::text::XTextViewCursor> cursor;
};

struct WordPositionData
{
    css::uno::Reference<css::text::XTextRange> anchor;
};

struct WordRangeData
{
    OfficeSessionPtr session;
    css::uno::Reference<css::text::XTextDocument> doc;
    css::uno::Reference<css::text::XTextViewCursor> cursor;
    css::uno::Reference<css::text::XTextRange> start;
    css::uno::Reference<css::text::XTextRange> end;
};

/// Media descriptor of a hidden load: no macros, no link updates, no
/// interaction handler (nothing can wait for an answer), the password only
/// when one is given; read-only when asked, so the document cannot be stored.
css::uno::Sequence<css::beans::PropertyValue> hiddenLoadArguments(const QString &password, bool readOnly = false);

/// Loads a document into the instance and tracks it; null when the office
/// refuses or the document is not of the kind asked for.
css::uno::Reference<css::lang::XComponent> loadDocument(OfficeSession &session, const QString &url,
                                                        const QString &password, OfficeKind kind,
                                                        bool readOnly = false);

/// Writes a document to path with the filter of the path's extension, the
/// password kept as the file's encryption. False when the office refuses,
/// the extension has no filter, or a password was given and the file came
/// out readable without it (the file is then removed).
bool storeDocument(OfficeSession &session, const css::uno::Reference<css::lang::XComponent> &doc,
                   const QString &path, const QString &password, OfficeKind kind);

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
};
