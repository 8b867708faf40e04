#include "office/wordpagemodel.h"

#include "office/officeobjects_p.h"
#include "office/unoconvert.h"
#include "office/wordrange.h"
#include "office/wordselection.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <array>
#include <set>
#include <utility>
#include <vector>

#include <rtl/ustrbuf.hxx>

#include <com/sun/star/awt/XToolkitExperimental.hpp>
#include <com/sun/star/awt/XWindowPeer.hpp>
#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/beans/XMultiPropertySet.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/beans/XPropertySetInfo.hpp>
#include <com/sun/star/beans/UnknownPropertyException.hpp>
#include <com/sun/star/beans/XPropertyState.hpp>
#include <com/sun/star/container/NoSuchElementException.hpp>
#include <com/sun/star/container/XEnumeration.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/frame/XController.hpp>
#include <com/sun/star/frame/XFrame.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/lang/DisposedException.hpp>
#include <com/sun/star/lang/IllegalArgumentException.hpp>
#include <com/sun/star/lang/XComponent.hpp>
#include <com/sun/star/text/XParagraphCursor.hpp>
#include <com/sun/star/text/XPageCursor.hpp>
#include <com/sun/star/view/XSelectionSupplier.hpp>
#include <com/sun/star/text/XText.hpp>
#include <com/sun/star/text/XTextCursor.hpp>
#include <com/sun/star/container/XNameAccess.hpp>
#include <com/sun/star/lang/XServiceInfo.hpp>
#include <com/sun/star/style/XStyleFamiliesSupplier.hpp>
#include <com/sun/star/text/XTextContent.hpp>
#include <com/sun/star/text/XTextField.hpp>
#include <com/sun/star/text/XBookmarksSupplier.hpp>
#include <com/sun/star/util/XSearchable.hpp>
#include <rtl/textenc.h>
#include <com/sun/star/text/XReferenceMarksSupplier.hpp>
#include <com/sun/star/text/ReferenceFieldSource.hpp>
#include <com/sun/star/text/XTextFieldsSupplier.hpp>
#include <com/sun/star/text/XTextTable.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/container/XNamed.hpp>
#include <com/sun/star/document/XRedlinesSupplier.hpp>
#include <com/sun/star/style/NumberingType.hpp>
#include <com/sun/star/style/BreakType.hpp>
#include <com/sun/star/style/CaseMap.hpp>
#include <com/sun/star/drawing/XDrawPageSupplier.hpp>
#include <com/sun/star/drawing/XShapeDescriptor.hpp>
#include <com/sun/star/text/TextContentAnchorType.hpp>
#include <com/sun/star/text/XFootnotesSupplier.hpp>
#include <com/sun/star/text/XEndnotesSupplier.hpp>
#include <com/sun/star/view/XLineCursor.hpp>
#include <com/sun/star/text/XTextRangeCompare.hpp>
#include <com/sun/star/table/XTableColumns.hpp>
#include <com/sun/star/table/BorderLine2.hpp>
#include <com/sun/star/table/XTableRows.hpp>
#include <com/sun/star/document/PrinterIndependentLayout.hpp>
#include <com/sun/star/lang/XMultiServiceFactory.hpp>
#include <com/sun/star/util/XModifiable.hpp>

sal_Int16 wordListLabelType(const css::uno::Reference<css::uno::XInterface> &element)
{
    try {
        css::uno::Reference<css::beans::XPropertySet> paragraph(element, css::uno::UNO_QUERY);
        if (!paragraph.is())
            return css::style::NumberingType::NUMBER_NONE;
        bool isNumber = false;
        paragraph->getPropertyValue("NumberingIsNumber") >>= isNumber;
        if (!isNumber)
            return css::style::NumberingType::NUMBER_NONE;
        sal_Int16 level = 0;
        css::uno::Reference<css::container::XIndexAccess> rules;
        paragraph->getPropertyValue("NumberingLevel") >>= level;
        paragraph->getPropertyValue("NumberingRules") >>= rules;
        if (!isNumber || !rules.is() || level < 0 || level >= rules->getCount())
            return css::style::NumberingType::NUMBER_NONE;
        css::uno::Sequence<css::beans::PropertyValue> format;
        rules->getByIndex(level) >>= format;
        for (const auto &value : std::as_const(format)) {
            sal_Int16 type = css::style::NumberingType::NUMBER_NONE;
            if (value.Name == "NumberingType" && (value.Value >>= type))
                return type;
        }
    } catch (const css::uno::RuntimeException &) {
        throw;
    } catch (const css::uno::Exception &) {
        // not a paragraph of a list
    }
    return css::style::NumberingType::NUMBER_NONE;
}

void clearWordPageStyle(const css::uno::Reference<css::beans::XPropertySet> &paragraph)
{
    css::uno::Reference<css::beans::XPropertyState>(paragraph, css::uno::UNO_QUERY_THROW)->setPropertyToDefault("PageDescName");
    rtl::OUString left;
    paragraph->getPropertyValue("PageDescName") >>= left;
    if (!left.isEmpty())
        paragraph->setPropertyValue("PageDescName", css::uno::Any(rtl::OUString()));
}

bool isWordBodyText(const css::uno::Reference<css::text::XText> &text)
{
    // Not by identity: the office hands out more than one object for the
    // body text (the one around a table is not the document's).
    css::uno::Reference<css::lang::XServiceInfo> info(text, css::uno::UNO_QUERY);
    return info.is() && info->getImplementationName() == "SwXBodyText";
}

int wordCellRow(const QString &cellName)
{
    int letters = 0;
    while (letters < cellName.size() && cellName.at(letters).isLetter())
        ++letters;
    int end = letters;
    while (end < cellName.size() && cellName.at(end).isDigit())
        ++end;
    bool ok = false;
    const int row = cellName.mid(letters, end - letters).toInt(&ok) - 1;
    return ok && letters > 0 ? row : -1;
}

std::vector<WordTextElement> wordTextElements(const css::uno::Reference<css::text::XText> &text)
{
    std::vector<WordTextElement> elements;
    const auto all = css::uno::Reference<css::container::XEnumerationAccess>(text, css::uno::UNO_QUERY_THROW)->createEnumeration();
    while (all->hasMoreElements()) {
        WordTextElement element;
        element.element.set(all->nextElement(), css::uno::UNO_QUERY);
        css::uno::Reference<css::container::XNamed> table(element.element, css::uno::UNO_QUERY);
        element.table = css::uno::Reference<css::text::XTextTable>(element.element, css::uno::UNO_QUERY).is() && table.is();
        if (element.table)
            element.name = table->getName();
        elements.push_back(element);
    }
    return elements;
}

css::uno::Reference<css::text::XTextRange> wordCellStart(const css::uno::Reference<css::text::XText> &cell)
{
    // A cell that opens with a table has no place of its own before it.
    css::uno::Reference<css::text::XText> text = cell;
    for (int depth = 0; depth < 16; ++depth) {
        const auto all = css::uno::Reference<css::container::XEnumerationAccess>(text, css::uno::UNO_QUERY_THROW)->createEnumeration();
        if (!all->hasMoreElements())
            break;
        const css::uno::Reference<css::text::XTextTable> table(all->nextElement(), css::uno::UNO_QUERY);
        const auto names = table.is() ? table->getCellNames() : css::uno::Sequence<rtl::OUString>();
        if (!names.hasElements())
            break;
        text.set(table->getCellByName(names[0]), css::uno::UNO_QUERY_THROW);
    }
    return text->getStart();
}

namespace {

void collectInnerTables(const css::uno::Reference<css::text::XText> &cell, const WordInnerTable &around, bool cellOpens,
                        std::map<rtl::OUString, WordInnerTable> &out, int depth)
{
    if (depth > 16)
        return;
    bool first = true;
    for (const auto &element : wordTextElements(cell)) {
        if (element.table) {
            WordInnerTable inner = around;
            inner.opensRow = cellOpens && first;
            inner.self.set(element.element, css::uno::UNO_QUERY);
            inner.depth = depth;
            out[element.name] = inner;
            const css::uno::Reference<css::text::XTextTable> table(element.element, css::uno::UNO_QUERY_THROW);
            for (const auto &name : table->getCellNames())
                collectInnerTables(css::uno::Reference<css::text::XText>(table->getCellByName(name), css::uno::UNO_QUERY_THROW), around,
                                   inner.opensRow && name == "A1", out, depth + 1);
        }
        first = false;
    }
}

} // namespace

std::map<rtl::OUString, WordInnerTable> wordInnerTables(const css::uno::Reference<css::text::XText> &body)
{
    std::map<rtl::OUString, WordInnerTable> out;
    for (const auto &element : wordTextElements(body)) {
        if (!element.table)
            continue;
        const css::uno::Reference<css::text::XTextTable> table(element.element, css::uno::UNO_QUERY_THROW);
        for (const auto &name : table->getCellNames()) {
            const QString head = fromOU(name);
            WordInnerTable around{table, element.name, wordCellRow(head), false, nullptr, 0};
            const bool firstColumn = head.startsWith(QLatin1Char('A')) && head.size() > 1 && head.at(1).isDigit()
                && !head.contains(QLatin1Char('.'));
            collectInnerTables(css::uno::Reference<css::text::XText>(table->getCellByName(name), css::uno::UNO_QUERY_THROW), around,
                               firstColumn, out, 0);
        }
    }
    return out;
}

namespace {

// Where the tables inside the body's cells are kept while a document is
// only read.
thread_local std::optional<std::map<rtl::OUString, WordInnerTable>> *t_innerTables = nullptr;

const std::map<rtl::OUString, WordInnerTable> &innerTablesOf(const css::uno::Reference<css::text::XText> &body,
                                                              std::map<rtl::OUString, WordInnerTable> &fresh)
{
    if (!t_innerTables) {
        fresh = wordInnerTables(body);
        return fresh;
    }
    if (!*t_innerTables)
        *t_innerTables = wordInnerTables(body);
    return **t_innerTables;
}

} // namespace

WordInnerTablesRead::WordInnerTablesRead(std::optional<std::map<rtl::OUString, WordInnerTable>> &kept) : m_before(t_innerTables)
{
    t_innerTables = &kept;
}

WordInnerTablesRead::~WordInnerTablesRead()
{
    t_innerTables = m_before;
}

bool wordInnerRow(const css::uno::Reference<css::text::XText> &body, const css::uno::Reference<css::text::XTextRange> &place,
                  WordInnerTable *row, bool *opens)
{
    const auto text = place->getText();
    css::uno::Reference<css::beans::XPropertySet> cell(text, css::uno::UNO_QUERY);
    if (!cell.is() || !cell->getPropertySetInfo()->hasPropertyByName("CellName"))
        return false;
    const auto cursor = text->createTextCursorByRange(place);
    if (!cursor.is())
        return false;
    css::uno::Reference<css::text::XTextTable> table;
    css::uno::Reference<css::beans::XPropertySet>(cursor, css::uno::UNO_QUERY_THROW)->getPropertyValue("TextTable") >>= table;
    if (!table.is())
        return false;
    // A table of the body is anchored in the body's text; the office gives
    // a table inside a cell no text of its anchor to climb by.
    const auto anchor = css::uno::Reference<css::text::XTextContent>(table, css::uno::UNO_QUERY_THROW)->getAnchor();
    const auto anchorText = anchor.is() ? anchor->getText() : nullptr;
    if (anchorText.is() && isWordBodyText(anchorText))
        return false;
    std::map<rtl::OUString, WordInnerTable> fresh;
    const auto &inner = innerTablesOf(body, fresh);
    const auto found = inner.find(css::uno::Reference<css::container::XNamed>(table, css::uno::UNO_QUERY_THROW)->getName());
    if (found == inner.end())
        return false;
    rtl::OUString name;
    cell->getPropertyValue("CellName") >>= name;
    css::uno::Reference<css::text::XTextRangeCompare> compare(text, css::uno::UNO_QUERY_THROW);
    *row = found->second;
    *opens = row->opensRow && name == "A1" && compare->compareRegionStarts(place, text->getStart()) == 0;
    return true;
}

bool jumpToWordPage(const css::uno::Reference<css::text::XTextViewCursor> &view, int page)
{
    css::uno::Reference<css::text::XPageCursor> pager(view, css::uno::UNO_QUERY_THROW);
    if (page < 1 || page > SAL_MAX_INT16 || !pager->jumpToPage(static_cast<sal_Int16>(page)))
        return false;
    // A page that opens with a table's repeated heading rows is entered in
    // those rows, which belong to the table's first page; the page's own
    // start is past them.
    pager->jumpToStartOfPage();
    return pager->getPage() == page;
}

sal_Int32 repeatedWordRows(const css::uno::Reference<css::text::XTextTable> &table)
{
    css::uno::Reference<css::beans::XPropertySet> props(table, css::uno::UNO_QUERY);
    if (!props.is() || !props->getPropertySetInfo()->hasPropertyByName("RepeatHeadline"))
        return 0;
    bool repeats = false;
    sal_Int32 rows = 0;
    props->getPropertyValue("RepeatHeadline") >>= repeats;
    if (repeats && props->getPropertySetInfo()->hasPropertyByName("HeaderRowCount"))
        props->getPropertyValue("HeaderRowCount") >>= rows;
    return repeats ? std::max<sal_Int32>(rows, 0) : 0;
}

// The office lays pages out in its idle time, so right after an edit (or a
// load) a page can be briefly out of reach or counted twice: what asks for
// pages first lets the office finish its pending work.
void settleWordLayout(const css::uno::Reference<css::text::XTextDocument> &doc)
{
    try {
        css::uno::Reference<css::frame::XModel> model(doc, css::uno::UNO_QUERY_THROW);
        const auto controller = model->getCurrentController();
        if (!controller.is())
            return; // no view: nothing is laid out
        const auto window = controller->getFrame()->getContainerWindow();
        css::uno::Reference<css::awt::XWindowPeer> peer(window, css::uno::UNO_QUERY_THROW);
        css::uno::Reference<css::awt::XToolkitExperimental> toolkit(peer->getToolkit(), css::uno::UNO_QUERY_THROW);
        toolkit->processEventsToIdle();
    } catch (const css::lang::DisposedException &) {
        throw;
    } catch (const css::uno::Exception &) {
        // without the toolkit the layout still settles, only later
    }
}

namespace {

// The row of a table of the body that a place lies in; no table for a place
// anywhere else.
struct TableRow
{
    css::uno::Reference<css::text::XTextTable> table;
    rtl::OUString name;
    sal_Int32 row = 0;
};

TableRow tableRowOf(const css::uno::Reference<css::text::XTextRange> &place)
{
    TableRow found;
    const auto text = place->getText();
    if (isWordBodyText(text))
        return found;
    try {
        css::uno::Reference<css::beans::XPropertySet> cell(text, css::uno::UNO_QUERY_THROW);
        css::uno::Reference<css::beans::XPropertySet> cursor(text->createTextCursorByRange(place), css::uno::UNO_QUERY_THROW);
        css::uno::Reference<css::text::XTextTable> table;
        cursor->getPropertyValue("TextTable") >>= table;
        rtl::OUString name;
        cell->getPropertyValue("CellName") >>= name;
        if (!table.is())
            return found;
        found.row = wordCellRow(fromOU(name));
        if (found.row < 0)
            return TableRow();
        found.table = table;
        found.name = css::uno::Reference<css::container::XNamed>(table, css::uno::UNO_QUERY_THROW)->getName();
    } catch (const css::uno::RuntimeException &) {
        throw;
    } catch (const css::uno::Exception &) {
        return TableRow();
    }
    return found;
}

// The row of the table of the body that a place lies in, also from inside a
// table that stands in one of its cells.
TableRow outerTableRowOf(const css::uno::Reference<css::text::XText> &body, const css::uno::Reference<css::text::XTextRange> &place)
{
    WordInnerTable inner;
    bool opens = false;
    if (!wordInnerRow(body, place, &inner, &opens))
        return tableRowOf(place);
    TableRow row;
    row.table = inner.table;
    row.name = inner.name;
    row.row = inner.row;
    return row;
}

// Whether a place lies in a cell of a table that stands in the body itself.
bool inBodyTable(const css::uno::Reference<css::text::XTextRange> &place)
{
    const TableRow row = tableRowOf(place);
    if (!row.table.is())
        return false;
    // The office hands out another object for the body text around a table:
    // a table not inside a cell is a table of the body.
    css::uno::Reference<css::beans::XPropertySet> outer(
        css::uno::Reference<css::text::XTextContent>(row.table, css::uno::UNO_QUERY_THROW)->getAnchor()->getText(), css::uno::UNO_QUERY);
    return !outer.is() || !outer->getPropertySetInfo()->hasPropertyByName("CellName");
}

// A cell's text; a table inside it read cell by cell (the cell's own text
// leaves it out).
rtl::OUString cellText(const css::uno::Reference<css::text::XText> &cell)
{
    const auto elements = wordTextElements(cell);
    if (std::none_of(elements.begin(), elements.end(), [](const WordTextElement &e) { return e.table; }))
        return cell->getString();
    rtl::OUStringBuffer out;
    for (const auto &element : elements) {
        const css::uno::Reference<css::text::XTextTable> table(element.element, css::uno::UNO_QUERY);
        if (!table.is()) {
            out.append(css::uno::Reference<css::text::XTextRange>(element.element, css::uno::UNO_QUERY_THROW)->getString());
            out.append("\n");
            continue;
        }
        for (const auto &name : table->getCellNames()) {
            out.append(cellText(css::uno::Reference<css::text::XText>(table->getCellByName(name), css::uno::UNO_QUERY_THROW)));
            out.append("|");
        }
    }
    return out.makeStringAndClear();
}

// The text of the rows first to last (from 0) of a table, cell by cell.
rtl::OUString rowsText(const TableRow &place, sal_Int32 first, sal_Int32 last)
{
    rtl::OUStringBuffer out;
    const auto names = place.table->getCellNames();
    for (const auto &name : names) {
        const QString head = fromOU(name).section(QLatin1Char('.'), 0, 0);
        int digits = head.size();
        while (digits > 0 && head.at(digits - 1).isDigit())
            --digits;
        const int row = head.mid(digits).toInt() - 1;
        if (row < first || row > last)
            continue;
        out.append(cellText(css::uno::Reference<css::text::XText>(place.table->getCellByName(name), css::uno::UNO_QUERY_THROW)));
        out.append("|");
    }
    return out.makeStringAndClear();
}

// The text between two places that may lie in different texts (a page that
// begins inside a table cell and ends in the body): each text's own part of
// the span, so the same span always reads the same.
// The place of the body text right after a table of the body (the start of
// the paragraph that follows it), or right before it; null where another
// table stands there.
css::uno::Reference<css::text::XTextRange> besideTable(const css::uno::Reference<css::text::XText> &body,
                                                       const css::uno::Reference<css::text::XTextTable> &table, bool after)
{
    const rtl::OUString wanted = css::uno::Reference<css::container::XNamed>(table, css::uno::UNO_QUERY_THROW)->getName();
    const auto elements = wordTextElements(body);
    for (size_t i = 0; i < elements.size(); ++i) {
        if (!elements[i].table || elements[i].name != wanted)
            continue;
        const size_t beside = after ? i + 1 : i - 1;
        if ((after && beside >= elements.size()) || (!after && i == 0) || elements[beside].table)
            return nullptr;
        const css::uno::Reference<css::text::XTextRange> range(elements[beside].element, css::uno::UNO_QUERY_THROW);
        return after ? range->getStart() : range->getEnd();
    }
    return nullptr;
}

// Between two cut places (each in the body or where a row of a table of the
// body begins), the end's row is not read: it lies after the span.
rtl::OUString textBetween(const css::uno::Reference<css::text::XTextViewCursor> &view,
                          const css::uno::Reference<css::text::XText> &body,
                          const css::uno::Reference<css::text::XTextRange> &start,
                          const css::uno::Reference<css::text::XTextRange> &end, bool betweenCuts = false)
{
    const auto startText = start->getText();
    const auto endText = end->getText();
    if (startText == endText && !(betweenCuts && !isWordBodyText(startText))) {
        const auto span = startText->createTextCursorByRange(start);
        span->gotoRange(end, true);
        return span->getString();
    }
    if (!betweenCuts) {
        try {
            view->gotoRange(start, false);
            view->gotoRange(end, true);
            return view->getString();
        } catch (const css::uno::RuntimeException &) {
            // the view cannot span the two texts: read each one's share
        }
    }
    // A place in a row of a table of the body: the whole rows from the
    // start's on, and up to the end's, with the body text in between.
    const TableRow from = betweenCuts ? outerTableRowOf(body, start) : tableRowOf(start);
    const TableRow to = betweenCuts ? outerTableRowOf(body, end) : tableRowOf(end);
    if ((from.table.is() || isWordBodyText(startText)) && (to.table.is() || isWordBodyText(endText))) {
        rtl::OUStringBuffer out;
        const sal_Int32 lastRow = betweenCuts ? to.row - 1 : to.row;
        if (from.table.is() && to.table.is() && from.name == to.name)
            return rowsText(from, from.row, lastRow);
        css::uno::Reference<css::text::XTextRange> bodyFrom = start;
        css::uno::Reference<css::text::XTextRange> bodyTo = end;
        if (from.table.is()) {
            out.append(rowsText(from, from.row, SAL_MAX_INT32));
            bodyFrom = betweenCuts ? besideTable(body, from.table, true)
                                   : css::uno::Reference<css::text::XTextContent>(from.table, css::uno::UNO_QUERY_THROW)->getAnchor()->getEnd();
        }
        if (to.table.is())
            bodyTo = betweenCuts ? besideTable(body, to.table, false)
                                 : css::uno::Reference<css::text::XTextContent>(to.table, css::uno::UNO_QUERY_THROW)->getAnchor()->getStart();
        try {
            if (!bodyFrom.is() || !bodyTo.is())
                throw css::uno::RuntimeException("two tables meet");
            const auto middle = body->createTextCursorByRange(bodyFrom);
            middle->gotoRange(bodyTo, true);
            out.append(middle->getString());
        } catch (const css::uno::RuntimeException &) {
            // no body text between the two tables
        }
        if (to.table.is())
            out.append(rowsText(to, 0, lastRow));
        return out.makeStringAndClear();
    }
    const auto head = startText->createTextCursorByRange(start);
    head->gotoEnd(true);
    const auto tail = endText->createTextCursorByRange(end);
    tail->gotoStart(true);
    return head->getString() + tail->getString();
}

// Fields whose shown value belongs to the file or the moment rather than to
// the page's content: a part numbers its own pages and has its own name.
bool isVariableField(const css::uno::Reference<css::text::XTextField> &field)
{
    css::uno::Reference<css::lang::XServiceInfo> info(field, css::uno::UNO_QUERY);
    if (!info.is())
        return false;
    for (const char *name : {"PageNumber", "PageCount", "FileName", "DateTime", "DocInfo.ChangeDateTime",
                             "DocInfo.PrintDateTime", "DocInfo.EditTime", "DocInfo.Revision", "Statistic"}) {
        if (info->supportsService("com.sun.star.text.textfield." + rtl::OUString::createFromAscii(name))
            || info->supportsService("com.sun.star.text.TextField." + rtl::OUString::createFromAscii(name)))
            return true;
    }
    return false;
}

} // namespace

rtl::OUString wordListLabel(const css::uno::Reference<css::uno::XInterface> &paragraph)
{
    rtl::OUString label;
    try {
        css::uno::Reference<css::beans::XPropertySet>(paragraph, css::uno::UNO_QUERY_THROW)->getPropertyValue("ListLabelString") >>= label;
    } catch (const css::uno::RuntimeException &) {
        throw;
    } catch (const css::uno::Exception &) {
        // a paragraph without a list has no label
    }
    return label;
}

namespace {

void appendText(const css::uno::Reference<css::text::XText> &text, rtl::OUStringBuffer &out);

// A portion's text as it is shown: hidden text is not, capitals are.
rtl::OUString asShown(const css::uno::Reference<css::beans::XPropertySet> &props, const rtl::OUString &text)
{
    if (!props.is())
        return text;
    bool hidden = false;
    sal_Int16 caseMap = css::style::CaseMap::NONE;
    try {
        props->getPropertyValue("CharHidden") >>= hidden;
        props->getPropertyValue("CharCaseMap") >>= caseMap;
    } catch (const css::uno::RuntimeException &) {
        throw;
    } catch (const css::uno::Exception &) {
        return text;
    }
    if (hidden)
        return rtl::OUString();
    if (caseMap == css::style::CaseMap::UPPERCASE || caseMap == css::style::CaseMap::SMALLCAPS)
        return toOU(fromOU(text).toUpper());
    if (caseMap == css::style::CaseMap::LOWERCASE)
        return toOU(fromOU(text).toLower());
    return text;
}

// A paragraph or table of a header or footer as it reads: list labels, text,
// and a mark where a field shows a page number, a date or the file's name.
void appendElement(const css::uno::Reference<css::uno::XInterface> &element, rtl::OUStringBuffer &out)
{
    css::uno::Reference<css::text::XTextTable> table(element, css::uno::UNO_QUERY);
    if (table.is()) {
        for (const auto &name : table->getCellNames())
            appendText(css::uno::Reference<css::text::XText>(table->getCellByName(name), css::uno::UNO_QUERY_THROW), out);
        return;
    }
    out.append(wordListLabel(element));
    css::uno::Reference<css::container::XEnumerationAccess> access(element, css::uno::UNO_QUERY);
    if (!access.is())
        return;
    const auto portions = access->createEnumeration();
    while (portions->hasMoreElements()) {
        css::uno::Reference<css::text::XTextRange> portion(portions->nextElement(), css::uno::UNO_QUERY);
        if (!portion.is())
            continue;
        css::uno::Reference<css::beans::XPropertySet> props(portion, css::uno::UNO_QUERY);
        rtl::OUString type;
        if (props.is())
            props->getPropertyValue("TextPortionType") >>= type;
        if (type == "TextField") {
            css::uno::Reference<css::text::XTextField> field;
            props->getPropertyValue("TextField") >>= field;
            if (field.is() && isVariableField(field)) {
                out.append("#");
                continue;
            }
        }
        if (type == "ContentControl") {
            // A content control's portion, and the control as a text, read
            // empty: what it shows is the text it stands on.
            css::uno::Reference<css::text::XTextContent> control;
            props->getPropertyValue("ContentControl") >>= control;
            const auto shown = control.is() ? control->getAnchor() : nullptr;
            if (shown.is()) {
                out.append(asShown(props, shown->getString()));
                continue;
            }
        }
        out.append(asShown(props, portion->getString()));
    }
    out.append("\n");
}

void appendText(const css::uno::Reference<css::text::XText> &text, rtl::OUStringBuffer &out)
{
    css::uno::Reference<css::container::XEnumerationAccess> access(text, css::uno::UNO_QUERY);
    if (!access.is())
        return;
    const auto elements = access->createEnumeration();
    while (elements->hasMoreElements())
        appendElement(css::uno::Reference<css::uno::XInterface>(elements->nextElement(), css::uno::UNO_QUERY), out);
}

// The header or footer (prefix "Header" or "Footer") that the page style
// shows on a page: the first page's own when the style has one and the page
// opens a run of that style, else the left one on even pages when left and
// right differ, else the right one. Empty when the style has none.
rtl::OUString headOrFoot(const css::uno::Reference<css::beans::XPropertySet> &style, const char *prefix,
                         bool firstOfRun, bool leftPage)
{
    const rtl::OUString p = rtl::OUString::createFromAscii(prefix);
    bool on = false;
    style->getPropertyValue(p + "IsOn") >>= on;
    if (!on)
        return rtl::OUString();
    bool shared = true;
    bool firstShared = true;
    style->getPropertyValue(p + "IsShared") >>= shared;
    try {
        style->getPropertyValue("FirstIsShared") >>= firstShared;
    } catch (const css::beans::UnknownPropertyException &) {
        // an office without first-page headers
    }
    rtl::OUString which = p + "TextRight";
    if (firstOfRun && !firstShared)
        which = p + "TextFirst";
    else if (leftPage && !shared)
        which = p + "TextLeft";
    css::uno::Reference<css::text::XText> text;
    style->getPropertyValue(which) >>= text;
    if (!text.is())
        style->getPropertyValue(p + "Text") >>= text;
    rtl::OUStringBuffer out;
    if (text.is())
        appendText(text, out);
    return out.makeStringAndClear();
}

// Whether a paragraph is a list item whose level shows a bullet or picture.
bool showsBullet(const css::uno::Reference<css::uno::XInterface> &element)
{
    const sal_Int16 type = wordListLabelType(element);
    return type == css::style::NumberingType::CHAR_SPECIAL || type == css::style::NumberingType::BITMAP;
}

// The label a paragraph shows, "*" for a bullet (one in a symbol font may
// read as no label at all), empty for none: both properties asked at once,
// since a page's paragraphs are read one by one.
rtl::OUString shownLabel(const css::uno::Reference<css::beans::XMultiPropertySet> &paragraph)
{
    // The same object, not asked again: a query goes to the office too.
    const css::uno::Reference<css::uno::XInterface> element(paragraph.get());
    if (!paragraph.is())
        return rtl::OUString(); // a table
    css::uno::Sequence<css::uno::Any> values;
    try {
        const rtl::OUString asked[] = {"ListLabelString", "NumberingIsNumber"};
        const css::uno::Sequence<rtl::OUString> names(asked, 2);
        values = paragraph->getPropertyValues(names);
    } catch (const css::lang::DisposedException &) {
        throw;
    } catch (const css::uno::Exception &) {
        const rtl::OUString label = wordListLabel(element);
        return label.isEmpty() && showsBullet(element) ? rtl::OUString("*") : label;
    }
    rtl::OUString label;
    bool isNumber = false;
    if (values.getLength() == 2) {
        values[0] >>= label;
        values[1] >>= isNumber;
    }
    if (label.isEmpty() && isNumber && showsBullet(element))
        return "*";
    return label;
}

// The list labels of the body paragraphs that begin on the page, which the
// page's text leaves out: a cut can restart or lose a numbering.
rtl::OUString labelsIn(const css::uno::Reference<css::text::XText> &text, const css::uno::Reference<css::text::XTextRange> &start,
                       const css::uno::Reference<css::text::XTextRange> &end);

rtl::OUString labelsBetween(const css::uno::Reference<css::text::XTextRange> &start,
                            const css::uno::Reference<css::text::XTextRange> &end)
{
    const auto text = start->getText();
    if (text != end->getText())
        return rtl::OUString();
    return labelsIn(text, start, end);
}

// The same, for two places in the one text given.
rtl::OUString labelsIn(const css::uno::Reference<css::text::XText> &text, const css::uno::Reference<css::text::XTextRange> &start,
                       const css::uno::Reference<css::text::XTextRange> &end)
{
    const auto span = text->createTextCursorByRange(start);
    const bool midParagraph = !css::uno::Reference<css::text::XParagraphCursor>(span, css::uno::UNO_QUERY_THROW)->isStartOfParagraph();
    span->gotoRange(end, true);
    css::uno::Reference<css::container::XEnumerationAccess> access(span, css::uno::UNO_QUERY);
    if (!access.is())
        return rtl::OUString();
    rtl::OUStringBuffer out;
    const auto elements = access->createEnumeration();
    // Each call is a trip to the office and back, and a page holds many
    // paragraphs: the enumeration is read to its end without asking first,
    // and each paragraph asked for its properties only.
    for (bool first = true;; first = false) {
        css::uno::Reference<css::beans::XMultiPropertySet> paragraph;
        try {
            paragraph.set(elements->nextElement(), css::uno::UNO_QUERY);
        } catch (const css::container::NoSuchElementException &) {
            break;
        }
        if (!(first && midParagraph)) {
            const rtl::OUString label = shownLabel(paragraph);
            if (!label.isEmpty()) {
                out.append(label);
                out.append("|");
            }
        }
    }
    return out.makeStringAndClear();
}

// What a page style shows above and below its pages: every header and
// footer it has, whichever a page shows.
QStringList furnitureOf(const css::uno::Reference<css::beans::XPropertySet> &style)
{
    QStringList all;
    bool firstShared = true;
    try {
        style->getPropertyValue("FirstIsShared") >>= firstShared;
    } catch (const css::beans::UnknownPropertyException &) {
        // an office without first-page headers
    }
    for (const char *prefix : {"Header", "Footer"}) {
        const rtl::OUString p = rtl::OUString::createFromAscii(prefix);
        bool on = false;
        style->getPropertyValue(p + "IsOn") >>= on;
        if (!on)
            continue;
        bool shared = true;
        style->getPropertyValue(p + "IsShared") >>= shared;
        for (const char *which : {"TextRight", "TextLeft", "TextFirst"}) {
            const rtl::OUString name = p + rtl::OUString::createFromAscii(which);
            if ((name.endsWith("Left") && shared) || (name.endsWith("First") && firstShared))
                continue;
            css::uno::Reference<css::text::XText> text;
            style->getPropertyValue(name) >>= text;
            rtl::OUStringBuffer out;
            if (text.is())
                appendText(text, out);
            all << fromOU(p + ":" + out.makeStringAndClear());
        }
    }
    return all;
}

// Whether a drawn object shows its text as drawn letters (word art): the
// office's export then shows outlines, not the text as a line of type, and
// a format's round trip can turn one into the other.
bool isFontwork(const css::uno::Reference<css::uno::XInterface> &object)
{
    css::uno::Reference<css::beans::XPropertySet> props(object, css::uno::UNO_QUERY);
    if (!props.is() || !props->getPropertySetInfo()->hasPropertyByName("CustomShapeGeometry"))
        return false;
    css::uno::Sequence<css::beans::PropertyValue> geometry;
    props->getPropertyValue("CustomShapeGeometry") >>= geometry;
    for (const css::beans::PropertyValue &item : std::as_const(geometry)) {
        if (item.Name != "TextPath")
            continue;
        css::uno::Sequence<css::beans::PropertyValue> path;
        item.Value >>= path;
        for (const css::beans::PropertyValue &setting : std::as_const(path)) {
            bool on = false;
            if (setting.Name == "TextPath" && (setting.Value >>= on))
                return on;
        }
    }
    return false;
}

// A drawn object by kind and text. The kinds are broad: a format's export
// and import turn a frame or a rectangle into a custom shape, but never a
// picture into a drawing. Digits aside: a box often shows the page number.
QString shownObject(const css::uno::Reference<css::uno::XInterface> &object)
{
    css::uno::Reference<css::drawing::XShapeDescriptor> kind(object, css::uno::UNO_QUERY);
    css::uno::Reference<css::text::XText> text(object, css::uno::UNO_QUERY);
    css::uno::Reference<css::lang::XServiceInfo> service(object, css::uno::UNO_QUERY);
    QString shown;
    if (text.is() && service.is() && service->supportsService("com.sun.star.text.TextFrame")) {
        // A frame's text paragraph by paragraph and table by table: the
        // office has no string for a frame that opens with a table, and a
        // frame's plain string leaves its tables out.
        rtl::OUStringBuffer all;
        appendText(text, all);
        shown = fromOU(all.makeStringAndClear()).simplified();
    } else if (text.is()) {
        shown = fromOU(text->getString()).simplified();
    }
    shown.replace(QRegularExpression(QStringLiteral("\\d+")), QStringLiteral("#"));
    const QString type = kind.is() ? fromOU(kind->getShapeType()) : QString();
    const QString broad = type.contains(QLatin1String("GraphicObject")) ? QStringLiteral("图片")
        : type.contains(QLatin1String("OLE2")) ? QStringLiteral("对象")
        : isFontwork(object)                    ? QStringLiteral("艺术字")
                                                : QStringLiteral("图形");
    // A drawing set in the line moves with the text; one that floats stands
    // where it is placed (a format's round trip can turn the one into the
    // other, and floating objects then cover each other).
    css::uno::Reference<css::beans::XPropertySet> props(object, css::uno::UNO_QUERY);
    css::text::TextContentAnchorType anchor = css::text::TextContentAnchorType_AT_PARAGRAPH;
    if (props.is() && props->getPropertySetInfo()->hasPropertyByName("AnchorType"))
        props->getPropertyValue("AnchorType") >>= anchor;
    const QString inLine = anchor == css::text::TextContentAnchorType_AS_CHARACTER ? QStringLiteral("(行内)") : QString();
    return broad + inLine + QLatin1Char(':') + shown;
}

// The page the view shows a place on; 0 where the view cannot go (a header
// or footer: shown on every page of its style alike).
int pageOfPlace(const css::uno::Reference<css::text::XTextViewCursor> &view, const css::uno::Reference<css::text::XTextRange> &place)
{
    try {
        view->gotoRange(place, false);
        return css::uno::Reference<css::text::XPageCursor>(view, css::uno::UNO_QUERY_THROW)->getPage();
    } catch (const css::lang::DisposedException &) {
        throw;
    } catch (const css::uno::Exception &) {
        return 0;
    }
}

// The document's footnotes, then its endnotes (null where it has none).
std::array<css::uno::Reference<css::container::XIndexAccess>, 2> noteLists(const css::uno::Reference<css::text::XTextDocument> &doc)
{
    css::uno::Reference<css::text::XFootnotesSupplier> footnotes(doc, css::uno::UNO_QUERY);
    css::uno::Reference<css::text::XEndnotesSupplier> endnotes(doc, css::uno::UNO_QUERY);
    return {footnotes.is() ? footnotes->getFootnotes() : nullptr, endnotes.is() ? endnotes->getEndnotes() : nullptr};
}

void appendNoteTexts(const css::uno::Reference<css::container::XIndexAccess> &notes,
                     const css::uno::Reference<css::text::XTextViewCursor> &view,
                     std::vector<std::pair<int, QString>> &out)
{
    const sal_Int32 count = notes.is() ? notes->getCount() : 0;
    for (sal_Int32 i = 0; i < count; ++i) {
        css::uno::Reference<css::text::XTextContent> note(notes->getByIndex(i), css::uno::UNO_QUERY);
        css::uno::Reference<css::text::XText> text(note, css::uno::UNO_QUERY);
        if (note.is() && text.is())
            out.emplace_back(pageOfPlace(view, note->getAnchor()), fromOU(text->getString()));
    }
}

// What the fields whose value belongs to the file or the moment show, where
// it holds more than digits (those the body's comparison leaves aside): a
// part shows its own name there, and its own date of saving. Longest first,
// so that a name is marked whole before a shorter one within it.
QStringList ownFieldTexts(const css::uno::Reference<css::text::XTextDocument> &doc)
{
    QStringList texts;
    css::uno::Reference<css::text::XTextFieldsSupplier> supplier(doc, css::uno::UNO_QUERY);
    if (!supplier.is())
        return texts;
    static const QRegularExpression letter(QStringLiteral("[^\\d\\s\\p{P}]"));
    const auto fields = supplier->getTextFields()->createEnumeration();
    while (fields->hasMoreElements()) {
        css::uno::Reference<css::text::XTextField> field(fields->nextElement(), css::uno::UNO_QUERY);
        if (!field.is() || !isVariableField(field))
            continue;
        const QString shown = fromOU(field->getPresentation(false)).trimmed();
        if (shown.contains(letter) && !texts.contains(shown))
            texts << shown;
    }
    std::sort(texts.begin(), texts.end(), [](const QString &a, const QString &b) { return a.size() > b.size(); });
    return texts;
}

// What the cross-reference fields show, longest first: a field read before
// its first layout holds the text it was stored with, after it the one the
// office finds (an error text for a target that is not there).
QStringList referenceFieldTexts(const css::uno::Reference<css::text::XTextDocument> &doc)
{
    QStringList texts;
    css::uno::Reference<css::text::XTextFieldsSupplier> supplier(doc, css::uno::UNO_QUERY);
    if (!supplier.is())
        return texts;
    const auto fields = supplier->getTextFields()->createEnumeration();
    while (fields->hasMoreElements()) {
        css::uno::Reference<css::text::XTextField> field(fields->nextElement(), css::uno::UNO_QUERY);
        css::uno::Reference<css::lang::XServiceInfo> info(field, css::uno::UNO_QUERY);
        if (!info.is() || !info->supportsService("com.sun.star.text.textfield.GetReference"))
            continue;
        const QString shown = fromOU(field->getPresentation(false)).trimmed();
        if (!shown.isEmpty() && !texts.contains(shown))
            texts << shown;
    }
    std::sort(texts.begin(), texts.end(), [](const QString &a, const QString &b) { return a.size() > b.size(); });
    return texts;
}

// What each tracked deletion holds, by the page its start lies on. The
// layout may draw none of one in a table's cells (a deleted table's rows):
// which page it counts it on then follows no text a user sees.
std::vector<WordPageModelData::Deletion> deletionTexts(const css::uno::Reference<css::text::XTextDocument> &doc,
                                                       const css::uno::Reference<css::text::XTextViewCursor> &view)
{
    std::vector<WordPageModelData::Deletion> texts;
    css::uno::Reference<css::document::XRedlinesSupplier> supplier(doc, css::uno::UNO_QUERY);
    if (!supplier.is())
        return texts;
    const auto redlines = supplier->getRedlines()->createEnumeration();
    while (redlines->hasMoreElements()) {
        css::uno::Reference<css::beans::XPropertySet> redline(redlines->nextElement(), css::uno::UNO_QUERY);
        if (!redline.is())
            continue;
        rtl::OUString type;
        redline->getPropertyValue("RedlineType") >>= type;
        if (type != "Delete")
            continue;
        // A deletion whose ends lie in two texts (across a table) is read
        // through the deletions in its cells, if any.
        css::uno::Reference<css::text::XTextRange> start(redline->getPropertyValue("RedlineStart"), css::uno::UNO_QUERY);
        css::uno::Reference<css::text::XTextRange> end(redline->getPropertyValue("RedlineEnd"), css::uno::UNO_QUERY);
        if (!start.is() || !end.is())
            continue;
        const auto text = start->getText();
        if (!text.is() || text != end->getText())
            continue;
        const auto span = text->createTextCursorByRange(start);
        span->gotoRange(end, true);
        const QString deleted = fromOU(span->getString());
        if (WordPage::comparable(deleted).isEmpty())
            continue;
        css::uno::Reference<css::lang::XServiceInfo> info(text, css::uno::UNO_QUERY);
        texts.push_back({pageOfPlace(view, start), deleted, info.is() && info->getImplementationName() == "SwXCell"});
    }
    return texts;
}

// Whether a place lies in a table of a header or footer (a table in a table
// included): such an object stands on every page of its style alike.
const std::vector<WordTextElement> &bodyElements(WordPageModelData &d, const css::uno::Reference<css::text::XText> &body);

bool inFurnitureTable(WordPageModelData &d, const css::uno::Reference<css::text::XTextRange> &place, std::set<rtl::OUString> &bodyTables)
{
    css::uno::Reference<css::text::XTextRange> at = place;
    for (int depth = 0; depth < 16; ++depth) {
        const auto text = at->getText();
        css::uno::Reference<css::beans::XPropertySet> cell(text, css::uno::UNO_QUERY);
        if (!cell.is() || !cell->getPropertySetInfo()->hasPropertyByName("CellName"))
            return false;
        const auto cursor = text->createTextCursorByRange(at);
        css::uno::Reference<css::text::XTextTable> table;
        if (cursor.is())
            css::uno::Reference<css::beans::XPropertySet>(cursor, css::uno::UNO_QUERY_THROW)->getPropertyValue("TextTable") >>= table;
        if (!table.is())
            return false;
        if (bodyTables.empty()) {
            const auto body = d.doc->getText();
            for (const auto &element : bodyElements(d, body)) {
                if (element.table)
                    bodyTables.insert(element.name);
            }
            std::map<rtl::OUString, WordInnerTable> fresh;
            for (const auto &inner : innerTablesOf(body, fresh))
                bodyTables.insert(inner.first);
            bodyTables.insert(rtl::OUString()); // read
        }
        if (bodyTables.count(css::uno::Reference<css::container::XNamed>(table, css::uno::UNO_QUERY_THROW)->getName()))
            return false;
        const auto anchor = css::uno::Reference<css::text::XTextContent>(table, css::uno::UNO_QUERY_THROW)->getAnchor();
        const auto around = anchor.is() ? anchor->getText() : nullptr;
        // The office gives a table inside a cell no text of its anchor: not
        // one of the body's, it stands in a header or footer.
        if (!around.is())
            return true;
        css::uno::Reference<css::lang::XServiceInfo> info(around, css::uno::UNO_QUERY);
        if (info.is() && info->getImplementationName().indexOf("HeadFoot") >= 0)
            return true;
        at = anchor;
    }
    return false;
}

// Where every drawn object and every note stands, read once for the pages
// that follow: an object stands on the page of its anchor (a paragraph's
// first page, which a cut can leave behind) or on the page it is pinned to,
// a note on the page of its citation.
void indexObjects(WordPageModelData &d)
{
    if (d.indexed)
        return;
    d.objects.clear();
    d.notes.clear();
    css::uno::Reference<css::drawing::XDrawPageSupplier> supplier(d.doc, css::uno::UNO_QUERY);
    css::uno::Reference<css::container::XIndexAccess> shapes(supplier.is() ? supplier->getDrawPage() : nullptr, css::uno::UNO_QUERY);
    const sal_Int32 count = shapes.is() ? shapes->getCount() : 0;
    std::set<rtl::OUString> bodyTables; // read when first asked
    for (sal_Int32 i = 0; i < count; ++i) {
        WordPageModelData::Placed placed;
        placed.object.set(shapes->getByIndex(i), css::uno::UNO_QUERY);
        if (!placed.object.is())
            continue;
        try {
            css::text::TextContentAnchorType anchor = css::text::TextContentAnchorType_AT_PARAGRAPH;
            placed.object->getPropertyValue("AnchorType") >>= anchor;
            if (anchor == css::text::TextContentAnchorType_AT_PAGE) {
                sal_Int16 number = 0;
                placed.object->getPropertyValue("AnchorPageNo") >>= number;
                placed.page = number;
                placed.pinned = true;
            } else {
                css::uno::Reference<css::text::XTextContent> content(placed.object, css::uno::UNO_QUERY_THROW);
                const auto anchorPlace = content->getAnchor();
                // An object of a header or footer stands on every page of
                // its style alike; the view would name the first one. One
                // anchored in no text at all stands in a header or footer
                // variant that the office keeps from a .docx but no page
                // shows: on no page either.
                css::uno::Reference<css::lang::XServiceInfo> in(anchorPlace.is() ? anchorPlace->getText() : nullptr, css::uno::UNO_QUERY);
                bool furniture = !in.is() || in->getImplementationName().indexOf("HeadFoot") >= 0;
                if (!furniture && anchorPlace.is() && !isWordBodyText(anchorPlace->getText()))
                    furniture = inFurnitureTable(d, anchorPlace, bodyTables);
                placed.page = furniture ? 0 : pageOfPlace(d.cursor, anchorPlace);
            }
            placed.shown = shownObject(placed.object);
        } catch (const css::lang::DisposedException &) {
            throw;
        } catch (const css::uno::Exception &) {
            continue; // an object of no page (inside a group)
        }
        d.objects.push_back(placed);
    }
    for (const auto &notes : noteLists(d.doc))
        appendNoteTexts(notes, d.cursor, d.notes);
    d.ownFieldTexts = ownFieldTexts(d.doc);
    d.referenceTexts = referenceFieldTexts(d.doc);
    d.deletions = deletionTexts(d.doc, d.cursor);
    d.deletionTexts.clear();
    for (const auto &deletion : d.deletions) {
        if (deletion.inCell && !d.deletionTexts.contains(deletion.text))
            d.deletionTexts << deletion.text;
    }
    std::sort(d.deletionTexts.begin(), d.deletionTexts.end(), [](const QString &a, const QString &b) { return a.size() > b.size(); });
    d.indexed = true;
}

// The row of the outermost table of the body that a place lies in, and
// whether the place opens that row (its first cell, at its start); no table
// for a place in the body text or outside the body.
struct BodyRow
{
    css::uno::Reference<css::text::XTextTable> table;
    sal_Int32 row = -1;
    bool opens = false;
};

sal_Int32 rowOfCell(const rtl::OUString &cellName, bool *firstColumn)
{
    const QString head = fromOU(cellName).section(QLatin1Char('.'), 0, 0);
    int digits = head.size();
    while (digits > 0 && head.at(digits - 1).isDigit())
        --digits;
    bool ok = false;
    const int row = head.mid(digits).toInt(&ok) - 1;
    if (firstColumn)
        *firstColumn = head.left(digits) == QLatin1String("A") && !fromOU(cellName).contains(QLatin1Char('.'));
    return ok ? row : -1;
}

BodyRow bodyRowOf(const css::uno::Reference<css::text::XText> &body, const css::uno::Reference<css::text::XTextRange> &place)
{
    BodyRow found;
    css::uno::Reference<css::text::XTextRange> at = place;
    bool nested = false;
    // A place inside a table that stands in a cell: the row of that cell,
    // which it opens where it opens the table and the table opens the row.
    WordInnerTable inner;
    if (wordInnerRow(body, place, &inner, &found.opens)) {
        found.table = inner.table;
        found.row = inner.row;
        return found;
    }
    for (int depth = 0; depth < 16; ++depth) {
        const auto text = at->getText();
        if (isWordBodyText(text))
            return found;
        css::uno::Reference<css::beans::XPropertySet> cell(text, css::uno::UNO_QUERY);
        if (!cell.is() || !cell->getPropertySetInfo()->hasPropertyByName("CellName"))
            return BodyRow();
        css::uno::Reference<css::beans::XPropertySet> cursor(text->createTextCursorByRange(at), css::uno::UNO_QUERY_THROW);
        css::uno::Reference<css::text::XTextTable> table;
        cursor->getPropertyValue("TextTable") >>= table;
        rtl::OUString name;
        cell->getPropertyValue("CellName") >>= name;
        if (!table.is())
            return BodyRow();
        const auto anchor = css::uno::Reference<css::text::XTextContent>(table, css::uno::UNO_QUERY_THROW)->getAnchor();
        // The office hands out another object for the body text around a
        // table: a table not inside a cell is a table of the body.
        css::uno::Reference<css::beans::XPropertySet> outer(anchor->getText(), css::uno::UNO_QUERY);
        if (!outer.is() || !outer->getPropertySetInfo()->hasPropertyByName("CellName")) {
            bool firstColumn = false;
            found.table = table;
            found.row = rowOfCell(name, &firstColumn);
            css::uno::Reference<css::text::XTextRangeCompare> compare(text, css::uno::UNO_QUERY_THROW);
            found.opens = !nested && firstColumn && compare->compareRegionStarts(at, text->getStart()) == 0;
            return found.row >= 0 ? found : BodyRow();
        }
        at = anchor;
        nested = true;
    }
    return BodyRow();
}

// Where the row after the given one begins: its first cell, or, after the
// table's last row, what follows the table in the body.
css::uno::Reference<css::text::XTextRange> startAfterRow(const css::uno::Reference<css::text::XText> &body,
                                                         const std::vector<WordTextElement> &elements, const BodyRow &row)
{
    const auto names = row.table->getCellNames();
    for (const auto &name : names) {
        if (rowOfCell(name, nullptr) == row.row + 1)
            return wordCellStart(css::uno::Reference<css::text::XText>(row.table->getCellByName(name), css::uno::UNO_QUERY_THROW));
    }
    const rtl::OUString name = css::uno::Reference<css::container::XNamed>(row.table, css::uno::UNO_QUERY_THROW)->getName();
    for (size_t i = 0; i + 1 < elements.size(); ++i) {
        if (!elements[i].table || elements[i].name != name)
            continue;
        const auto &next = elements[i + 1];
        if (next.table) {
            const css::uno::Reference<css::text::XTextTable> table(next.element, css::uno::UNO_QUERY_THROW);
            const auto cells = table->getCellNames();
            if (cells.hasElements())
                return wordCellStart(css::uno::Reference<css::text::XText>(table->getCellByName(cells[0]), css::uno::UNO_QUERY_THROW));
        }
        return css::uno::Reference<css::text::XTextRange>(next.element, css::uno::UNO_QUERY_THROW)->getStart();
    }
    return body->getEnd();
}

// The heading rows a page shows above the rest of a table of the body that
// it begins in: the table repeats them on every page it runs on to. Empty
// where the page begins elsewhere, or with the table's own first rows.
rtl::OUString repeatedHeading(const css::uno::Reference<css::text::XText> &body, const css::uno::Reference<css::text::XTextRange> &start)
{
    const BodyRow row = bodyRowOf(body, start);
    const sal_Int32 heading = row.table.is() ? repeatedWordRows(row.table) : 0;
    if (heading == 0 || row.row < heading)
        return rtl::OUString();
    TableRow table;
    table.table = row.table;
    return rowsText(table, 0, heading - 1);
}

// How the heading rows of the table a page begins in break into lines, as
// the view lays them out (a repeated heading shows them as the table's first
// page does): each cell's lines, one cell after the other. Empty where the
// table repeats no rows.
QStringList headingLinesAt(WordPageModelData &d, const css::uno::Reference<css::text::XText> &body,
                           const css::uno::Reference<css::text::XTextRange> &start)
{
    const BodyRow row = bodyRowOf(body, start);
    const sal_Int32 heading = row.table.is() ? repeatedWordRows(row.table) : 0;
    if (heading == 0)
        return QStringList();
    const rtl::OUString name = css::uno::Reference<css::container::XNamed>(row.table, css::uno::UNO_QUERY_THROW)->getName();
    const auto known = d.headingLines.find(name);
    if (known != d.headingLines.end())
        return known->second;
    QStringList lines;
    css::uno::Reference<css::view::XLineCursor> line(d.cursor, css::uno::UNO_QUERY_THROW);
    for (const auto &cellName : row.table->getCellNames()) {
        if (rowOfCell(cellName, nullptr) >= heading)
            continue;
        const css::uno::Reference<css::text::XText> cell(row.table->getCellByName(cellName), css::uno::UNO_QUERY_THROW);
        const css::uno::Reference<css::text::XTextRangeCompare> compare(cell, css::uno::UNO_QUERY_THROW);
        QStringList cellLines;
        try {
            d.cursor->gotoRange(cell->getStart(), false);
            // A line that never ends where the next begins stops the walk.
            for (int i = 0; i < 256; ++i) {
                line->gotoEndOfLine(true);
                cellLines << WordPage::comparable(fromOU(d.cursor->getString()));
                d.cursor->collapseToEnd();
                if (compare->compareRegionEnds(d.cursor->getEnd(), cell->getEnd()) <= 0)
                    break;
                d.cursor->goRight(1, false);
                line->gotoStartOfLine(false);
            }
        } catch (const css::lang::IllegalArgumentException &) {
            // the view went into a table inside the cell: its lines stop here
            cellLines << QStringLiteral("…");
        }
        lines << cellLines.join(QLatin1Char('/'));
    }
    d.headingLines[name] = lines;
    return lines;
}

// After the model's own edit: what it read of the document before is read
// again when next asked.
void forgetReads(WordPageModelData &d)
{
    d.settled = false;
    d.indexed = false;
    d.lastBodyPage = 0;
    d.pageStyles.clear();
    d.styleFrames.clear();
    d.bodyElements.clear();
    d.innerTables.reset();
    d.headingLines.clear();
}

// The body's paragraphs and tables in order, read once per layout.
const std::vector<WordTextElement> &bodyElements(WordPageModelData &d, const css::uno::Reference<css::text::XText> &body)
{
    if (d.bodyElements.empty())
        d.bodyElements = wordTextElements(body);
    return d.bodyElements;
}

// The body's first paragraph or table: only that one is read when the rest
// was not read yet.
WordTextElement firstBodyElement(const WordPageModelData &d, const css::uno::Reference<css::text::XText> &body)
{
    if (!d.bodyElements.empty())
        return d.bodyElements.front();
    WordTextElement first;
    const auto all = css::uno::Reference<css::container::XEnumerationAccess>(body, css::uno::UNO_QUERY_THROW)->createEnumeration();
    if (!all->hasMoreElements())
        return first;
    first.element.set(all->nextElement(), css::uno::UNO_QUERY);
    first.table = css::uno::Reference<css::text::XTextTable>(first.element, css::uno::UNO_QUERY).is();
    return first;
}

// A span of the body whose start or end (or both) lies in a row of a table
// of the body: that table's rows from the start's on, or up to the end's;
// the body text between, which reads the tables inside it; and the tables
// that stand right beside those two with no paragraph between, whose text
// no span of the body text reaches.
// False, with nothing read, where neither lies in such a table (but in one
// of a frame, say).
bool spanAcrossTables(WordPageModelData &d, const css::uno::Reference<css::text::XText> &body,
                      const css::uno::Reference<css::text::XTextRange> &start,
                      const css::uno::Reference<css::text::XTextRange> &end, rtl::OUString *text)
{
    // Most spans touch no table: the body's elements, read one by one over
    // the whole document, are read only for one that does.
    const TableRow from = inBodyTable(start) ? tableRowOf(start) : TableRow();
    const TableRow to = inBodyTable(end) ? tableRowOf(end) : TableRow();
    if (!from.table.is() && !to.table.is())
        return false;
    const auto &elements = bodyElements(d, body);
    // By name: the office hands out another object for the same table.
    const auto indexOf = [&](const rtl::OUString &name) {
        for (size_t i = 0; i < elements.size(); ++i) {
            if (elements[i].table && elements[i].name == name)
                return static_cast<long>(i);
        }
        return -1L;
    };
    const auto wholeTable = [&](long i) {
        TableRow whole;
        whole.table.set(elements[size_t(i)].element, css::uno::UNO_QUERY_THROW);
        return rowsText(whole, 0, SAL_MAX_INT32);
    };
    const long count = static_cast<long>(elements.size());
    const long first = from.table.is() ? indexOf(from.name) : -1;
    const long last = to.table.is() ? indexOf(to.name) : count;
    if ((!from.table.is() && !to.table.is()) || (from.table.is() && first < 0) || (to.table.is() && last < 0))
        return false;
    if (from.table.is() && to.table.is() && first == last) {
        *text = rowsText(from, from.row, to.row);
        return true;
    }
    rtl::OUStringBuffer out;
    if (from.table.is())
        out.append(rowsText(from, from.row, SAL_MAX_INT32));
    // The first paragraph after the start's table, and the last one before
    // the end's, past the tables that stand right beside them.
    long afterFrom = first + 1;
    if (from.table.is()) {
        while (afterFrom < last && afterFrom < count && elements[size_t(afterFrom)].table)
            out.append(wholeTable(afterFrom++));
    }
    long beforeTo = last - 1;
    rtl::OUStringBuffer tail;
    if (to.table.is()) {
        while (beforeTo >= afterFrom && beforeTo > first && elements[size_t(beforeTo)].table)
            --beforeTo;
        for (long i = beforeTo + 1; i < last; ++i)
            tail.append(wholeTable(i));
    }
    const bool middle = (!from.table.is() || afterFrom < count) && (!to.table.is() || beforeTo >= 0)
        && (!from.table.is() || !to.table.is() || afterFrom <= beforeTo);
    if (middle) {
        const auto bodyFrom = from.table.is()
            ? css::uno::Reference<css::text::XTextRange>(elements[size_t(afterFrom)].element, css::uno::UNO_QUERY_THROW)->getStart()
            : start;
        const auto bodyTo = to.table.is()
            ? css::uno::Reference<css::text::XTextRange>(elements[size_t(beforeTo)].element, css::uno::UNO_QUERY_THROW)->getEnd()
            : end;
        const auto span = body->createTextCursorByRange(bodyFrom);
        span->gotoRange(bodyTo, true);
        out.append(span->getString());
    }
    out.append(tail.makeStringAndClear());
    if (to.table.is())
        out.append(rowsText(to, 0, to.row));
    *text = out.makeStringAndClear();
    return true;
}

// The start of the page (from 1) as the view finds it; null for no such page.
css::uno::Reference<css::text::XTextRange> pageStart(const WordPageModelData &d, int page)
{
    if (!jumpToWordPage(d.cursor, page))
        return nullptr;
    return d.cursor->getStart();
}

// Whether no text of the body lies between the end of one page and the
// start of another (from 1): the pages between them show nothing.
bool isBlankBetween(const WordPageModelData &d, int before, int after)
{
    css::uno::Reference<css::text::XPageCursor> pager(d.cursor, css::uno::UNO_QUERY_THROW);
    if (!pager->jumpToPage(static_cast<sal_Int16>(before)) || pager->getPage() != before)
        return false;
    pager->jumpToEndOfPage();
    auto end = d.cursor->getEnd();
    // A page that ends in the last row of a table of the body: what follows
    // it begins after the table.
    if (!isWordBodyText(end->getText()) && inBodyTable(end)) {
        const TableRow row = tableRowOf(end);
        const auto past = row.row == row.table->getRows()->getCount() - 1 ? besideTable(d.doc->getText(), row.table, true) : nullptr;
        if (past.is())
            end = past;
    }
    const auto start = pageStart(d, after);
    if (!start.is() || !isWordBodyText(end->getText()) || !isWordBodyText(start->getText()))
        return false;
    const auto between = d.doc->getText()->createTextCursorByRange(end);
    between->gotoRange(start, true);
    return WordPage::comparable(fromOU(between->getString())).isEmpty();
}

// The page a place of the body stands on when a row of a table goes whole
// with the page where it begins: for a place in a row of a table of the
// body (nested tables too), that row's first page; 0 as for pageOfPlace.
int pageByRow(const WordPageModelData &d, const css::uno::Reference<css::text::XTextRange> &place)
{
    if (!place.is())
        return 0;
    const BodyRow row = bodyRowOf(d.doc->getText(), place);
    if (row.table.is()) {
        for (const auto &name : row.table->getCellNames()) {
            if (rowOfCell(name, nullptr) == row.row)
                return pageOfPlace(d.cursor, wordCellStart(css::uno::Reference<css::text::XText>(row.table->getCellByName(name), css::uno::UNO_QUERY_THROW)));
        }
    }
    return pageOfPlace(d.cursor, place);
}

void appendNotesByRow(const WordPageModelData &d, const css::uno::Reference<css::container::XIndexAccess> &notes,
                      const QList<int> &keptPages, QStringList &out)
{
    const sal_Int32 count = notes.is() ? notes->getCount() : 0;
    for (sal_Int32 i = 0; i < count; ++i) {
        css::uno::Reference<css::text::XTextContent> note(notes->getByIndex(i), css::uno::UNO_QUERY);
        css::uno::Reference<css::text::XText> text(note, css::uno::UNO_QUERY);
        if (note.is() && text.is() && keptPages.contains(pageByRow(d, note->getAnchor())))
            out << fromOU(text->getString());
    }
}

} // namespace

QString WordPage::text() const
{
    return QStringLiteral("[%1]").arg(look) + body + QStringLiteral("[编号]") + labels + QStringLiteral("[注]") + notes
        + QStringLiteral("[页眉]") + header + QStringLiteral("[页脚]") + footer + QStringLiteral("[图形]") + shapes;
}

QString WordPage::comparable(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (!c.isSpace() && c.category() != QChar::Other_Control && c.category() != QChar::Other_Format
            && c != QChar(0xFFF9) && c != QChar(0xFFFA) && c != QChar(0xFFFB) && c != QChar::ObjectReplacementCharacter)
            out += c;
    }
    return out;
}

namespace {

// A body with what another document's own fields show marked as its own
// are: a page number in letters (or a file's name) is a text of the body
// too, marked on one side only.
QString markedBody(QString body, const QStringList &fieldTexts)
{
    for (const QString &text : fieldTexts)
        body.replace(text, QStringLiteral("#"));
    return body;
}

// A body with each of the texts taken out.
QString withoutTexts(QString body, const QStringList &texts)
{
    for (const QString &text : texts)
        body.remove(text);
    return body;
}

// Whether two pages' drawn objects differ only in word art that became a
// plain drawing, or moved out of or into the line: a format's save does
// that to word art, and the user is told so.
bool onlyWordArtChanged(const QString &mine, const QString &theirs)
{
    const QString art = QStringLiteral("艺术字");
    QStringList a = mine.split(QLatin1Char('|'));
    QStringList b = theirs.split(QLatin1Char('|'));
    for (auto it = a.begin(); it != a.end();) {
        const int at = b.indexOf(*it);
        if (at < 0) {
            ++it;
            continue;
        }
        b.removeAt(at);
        it = a.erase(it);
    }
    if (a.isEmpty() && b.isEmpty())
        return false;
    if (!std::all_of(b.begin(), b.end(), [&art](const QString &s) { return s.startsWith(art); }))
        return false;
    const auto broad = [&art](QStringList list) {
        for (QString &s : list)
            s.replace(art, QStringLiteral("图形")).remove(QStringLiteral("(行内)"));
        list.sort();
        return list;
    };
    return broad(a) == broad(b);
}

} // namespace

QString WordPage::differenceFrom(const WordPage &other) const
{
    const auto same = [](const QString &a, const QString &b) { return comparable(a) == comparable(b); };
    // Table cells read apart or run on (a span of the body reads a table
    // whole), and page-number fields aside.
    const auto sameAsideDigits = [&](const QString &a, const QString &b) {
        if (same(a, b))
            return true;
        static const QRegularExpression digitsAndCells(QStringLiteral("[\\d|]+"));
        return comparable(a).remove(digitsAndCells) == comparable(b).remove(digitsAndCells);
    };
    if (!same(look, other.look))
        return QStringLiteral("页面大小或边距不同");
    if (!sameAsideDigits(body, other.body)) {
        const QString mine = markedBody(body, other.fieldTexts);
        const QString theirs = markedBody(other.body, fieldTexts);
        // What cross-references show aside, on both sides.
        QStringList references = referenceTexts + other.referenceTexts;
        std::sort(references.begin(), references.end(), [](const QString &a, const QString &b) { return a.size() > b.size(); });
        // Then tracked deletions in table cells aside: where the layout
        // draws none of one (a deleted table at a page's end), a part's may
        // count it on the next page. Which deletions a part holds is
        // checked on the whole.
        QStringList deletions = deletionTexts + other.deletionTexts;
        std::sort(deletions.begin(), deletions.end(), [](const QString &a, const QString &b) { return a.size() > b.size(); });
        if (!sameAsideDigits(mine, theirs) && (references.isEmpty() || !sameAsideDigits(withoutTexts(mine, references), withoutTexts(theirs, references)))
            && (deletions.isEmpty()
                || !sameAsideDigits(withoutTexts(withoutTexts(mine, references), deletions), withoutTexts(withoutTexts(theirs, references), deletions))))
            return QStringLiteral("正文不同");
    }
    if (!headingLines.isEmpty() && !other.headingLines.isEmpty() && headingLines != other.headingLines)
        return QStringLiteral("表格每页重复的标题行换行与源文档不同（保存后单元格内的文字排版变了）");
    if (!same(labels, other.labels))
        return QStringLiteral("列表编号不同");
    if (!sameAsideDigits(notes, other.notes))
        return QStringLiteral("脚注或尾注不同");
    if (!same(shapes, other.shapes))
        return onlyWordArtChanged(shapes, other.shapes) ? QStringLiteral("艺术字在保存后变样或移位，办公软件不能原样保存此艺术字")
                                                        : QStringLiteral("图形或文本框不同");
    if (same(header, other.header) && same(footer, other.footer))
        return QString();
    // Another header of the same page style: the one the page's own
    // position calls for.
    QStringList mine, theirs;
    for (const QString &f : furniture)
        mine << comparable(f);
    for (const QString &f : other.furniture)
        theirs << comparable(f);
    mine.sort();
    theirs.sort();
    return mine == theirs ? QString() : QStringLiteral("页眉或页脚不同");
}

WordPageModel WordPageModel::of(const WordSelection &selection)
{
    const auto from = OfficeObjects::data(selection);
    if (!from)
        return WordPageModel();
    auto data = std::make_shared<WordPageModelData>();
    data->session = from->session;
    data->doc = from->doc;
    data->cursor = from->cursor;
    return OfficeObjects::make<WordPageModel>(data);
}

namespace {

// How far the text of a page style's pages stands from the page's edge on
// one side ("Left", "Right", "Top" or "Bottom"), in hundredths of a
// millimetre: the margin, the border's line and its distance from the text.
// A side with a line drawn is marked in the look.
sal_Int32 textInset(const css::uno::Reference<css::beans::XPropertySet> &style, const char *side, QString *look)
{
    const rtl::OUString name = rtl::OUString::createFromAscii(side);
    sal_Int32 margin = 0;
    sal_Int32 distance = 0;
    css::table::BorderLine2 line;
    style->getPropertyValue(name + "Margin") >>= margin;
    style->getPropertyValue(name + "BorderDistance") >>= distance;
    style->getPropertyValue(name + "Border") >>= line;
    const sal_Int32 width = line.LineWidth > 0 ? line.LineWidth : line.OuterLineWidth + line.InnerLineWidth + line.LineDistance;
    if (width > 0)
        *look += QStringLiteral("线");
    return margin + distance + qMax<sal_Int32>(width, 0);
}

// What a page style shows around a page (size and margins, headers and
// footers), read once for each style and variant of page.
const WordPageModelData::StyleFrame &styleFrameOf(WordPageModelData &d, const rtl::OUString &style, bool firstOfRun, bool even)
{
    const QString name = fromOU(style);
    auto found = d.styleFrames.find(name);
    if (found == d.styleFrames.end()) {
        WordPageModelData::StyleFrame frame;
        css::uno::Reference<css::style::XStyleFamiliesSupplier> families(d.doc, css::uno::UNO_QUERY_THROW);
        css::uno::Reference<css::container::XNameAccess> pageStyles(families->getStyleFamilies()->getByName("PageStyles"), css::uno::UNO_QUERY_THROW);
        if (pageStyles->hasByName(style)) {
            css::uno::Reference<css::beans::XPropertySet> styleProps(pageStyles->getByName(style), css::uno::UNO_QUERY_THROW);
            frame.exists = true;
            frame.furniture = furnitureOf(styleProps);
            // A page style counts by what it shows (size and margins), not
            // by its name, which a format's export and import may change.
            // hundredths of a millimetre, to the half millimetre: formats
            // store them in their own units
            const auto append = [&frame](sal_Int32 value) { frame.look += QString::number((value + 25) / 50) + QLatin1Char('x'); };
            for (const char *property : {"Width", "Height"}) {
                sal_Int32 value = 0;
                styleProps->getPropertyValue(rtl::OUString::createFromAscii(property)) >>= value;
                append(value);
            }
            // A margin counts with the border's line and its distance: a
            // format's round trip can move the distance into the margin, and
            // the text stands where it stood.
            for (const char *side : {"Left", "Right", "Top", "Bottom"})
                append(textInset(styleProps, side, &frame.look));
        }
        found = d.styleFrames.emplace(name, frame).first;
    }
    WordPageModelData::StyleFrame &frame = found->second;
    const int variant = (firstOfRun ? 2 : 0) + (even ? 1 : 0);
    if (frame.exists && !frame.read[variant]) {
        css::uno::Reference<css::style::XStyleFamiliesSupplier> families(d.doc, css::uno::UNO_QUERY_THROW);
        css::uno::Reference<css::container::XNameAccess> pageStyles(families->getStyleFamilies()->getByName("PageStyles"), css::uno::UNO_QUERY_THROW);
        css::uno::Reference<css::beans::XPropertySet> styleProps(pageStyles->getByName(style), css::uno::UNO_QUERY_THROW);
        frame.headers[variant] = fromOU(headOrFoot(styleProps, "Header", firstOfRun, even));
        frame.footers[variant] = fromOU(headOrFoot(styleProps, "Footer", firstOfRun, even));
        frame.read[variant] = true;
    }
    return frame;
}

} // namespace

WordPage WordPageModel::page(int page, bool *ok) const
{
    *ok = false;
    WordPage result;
    if (!d || page < 1)
        return result;
    d->session->call([&] {
        const WordInnerTablesRead reading(d->innerTables);
        if (!d->settled) {
            settleWordLayout(d->doc);
            d->settled = true;
        }
        indexObjects(*d);
        css::uno::Reference<css::text::XPageCursor> pager(d->cursor, css::uno::UNO_QUERY_THROW);
        if (d->lastBodyPage == 0) {
            pager->jumpToLastPage();
            d->lastBodyPage = pager->getPage();
        }
        const int lastBodyPage = d->lastBodyPage;
        if (!jumpToWordPage(d->cursor, page)) {
            // A page the layout puts in so that a section opens on a right
            // (or left) page holds no text, and the view cannot go there:
            // it shows nothing when no text lies between its neighbours.
            *ok = page > 1 && page < lastBodyPage && isBlankBetween(*d, page - 1, page + 1);
            return;
        }
        const auto start = d->cursor->getStart();
        pager->jumpToEndOfPage();
        const auto end = d->cursor->getEnd();
        // The page style belongs to what a page is: a cut that loses it
        // changes the page even where the text stays.
        css::uno::Reference<css::beans::XPropertySet> cursorProps(d->cursor, css::uno::UNO_QUERY_THROW);
        rtl::OUString style;
        cursorProps->getPropertyValue("PageStyleName") >>= style;
        d->pageStyles[page] = fromOU(style);
        // Hidden text before the first page or after the last one is on no
        // page, but it is in the file: a cut must not leave any behind.
        const auto bodyText = d->doc->getText();
        // Which text each end lies in, asked once: every call goes to the
        // office and back, and a page is read by many.
        const auto startText = start->getText();
        const auto endText = end->getText();
        const bool startInBody = isWordBodyText(startText);
        const bool endInBody = startText == endText ? startInBody : isWordBodyText(endText);
        const auto from = page == 1 && startInBody ? bodyText->getStart() : start;
        // The last page reads to the text's end also where the view's end of
        // it lies in a table: the paragraph after it may be hidden.
        const auto to = page == lastBodyPage ? bodyText->getEnd() : end;
        rtl::OUString body;
        rtl::OUString labels;
        if (page != 1 && page != lastBodyPage && startInBody && startText == endText) {
            // A page that begins and ends in the body text, as most do: no
            // row of a table to read apart, no heading rows above it.
            const auto span = startText->createTextCursorByRange(start);
            span->gotoRange(end, true);
            body = span->getString();
            if (!d->labelsUnread)
                labels = labelsIn(startText, start, end);
        } else {
            // The view reads a span that runs into a table of the body as
            // one side of it only (the text before the table, or the rows).
            rtl::OUString span;
            bool read = false;
            try {
                read = spanAcrossTables(*d, bodyText, from, to, &span);
            } catch (const css::uno::RuntimeException &) {
                // a span the rows do not read: the view's reading stands
                read = false;
            }
            if (!read)
                span = textBetween(d->cursor, bodyText, from, to);
            body = repeatedHeading(bodyText, start) + span;
            if (!d->labelsUnread)
                labels = labelsBetween(start, end);
        }
        result.labelsWhole = startInBody && endInBody;
        // Headers and footers as the page shows them: the first page of a
        // run of one page style can have its own, even pages the left ones.
        bool firstOfRun = page == 1;
        if (!firstOfRun) {
            const auto known = d->pageStyles.find(page - 1);
            QString previous;
            if (known != d->pageStyles.end()) {
                previous = known->second;
            } else {
                rtl::OUString read;
                if (jumpToWordPage(d->cursor, page - 1))
                    cursorProps->getPropertyValue("PageStyleName") >>= read;
                previous = fromOU(read);
                d->pageStyles[page - 1] = previous;
            }
            firstOfRun = previous != fromOU(style);
        }
        const WordPageModelData::StyleFrame &frame = styleFrameOf(*d, style, firstOfRun, page % 2 == 0);
        if (frame.exists) {
            const int variant = (firstOfRun ? 2 : 0) + (page % 2 == 0 ? 1 : 0);
            result.header = frame.headers[variant];
            result.footer = frame.footers[variant];
            result.furniture = frame.furniture;
            result.look = frame.look;
        }
        result.body = fromOU(body);
        result.fieldTexts = d->ownFieldTexts;
        result.referenceTexts = d->referenceTexts;
        result.deletionTexts = d->deletionTexts;
        for (const auto &deletion : d->deletions) {
            if (deletion.page == page)
                result.deletions << deletion.text;
        }
        for (const QString &own : std::as_const(d->ownFieldTexts))
            result.body.replace(own, QStringLiteral("#"));
        result.labels = fromOU(labels);
        QStringList notes, shapes;
        for (const auto &note : d->notes) {
            if (note.first == page)
                notes << note.second;
        }
        for (const auto &object : d->objects) {
            if (object.page == page)
                shapes << object.shown;
        }
        shapes.sort();
        result.notes = notes.join(QLatin1Char('|'));
        result.shapes = shapes.join(QLatin1Char('|'));
        if (!startInBody)
            result.headingLines = headingLinesAt(*d, bodyText, start);
        d->cursor->gotoRange(start, false);
        *ok = true;
    });
    return result;
}

void WordPageModel::leaveLabelsUnread()
{
    if (d)
        d->labelsUnread = true;
}

bool WordPageModel::layOutAfresh()
{
    if (!d)
        return false;
    return d->session->call([&] {
        d->innerTables.reset(); // it edits
        // The office lays every page out anew when the metrics it lays text
        // out by change; set back at once, they change nothing else.
        css::uno::Reference<css::lang::XMultiServiceFactory> factory(d->doc, css::uno::UNO_QUERY_THROW);
        css::uno::Reference<css::beans::XPropertySet> settings(factory->createInstance("com.sun.star.text.DocumentSettings"), css::uno::UNO_QUERY_THROW);
        sal_Int16 metrics = 0;
        settings->getPropertyValue("PrinterIndependentLayout") >>= metrics;
        const sal_Int16 other = metrics == css::document::PrinterIndependentLayout::DISABLED
            ? css::document::PrinterIndependentLayout::HIGH_RESOLUTION
            : css::document::PrinterIndependentLayout::DISABLED;
        css::uno::Reference<css::util::XModifiable> modifiable(d->doc, css::uno::UNO_QUERY);
        const bool modified = modifiable.is() && modifiable->isModified();
        settings->setPropertyValue("PrinterIndependentLayout", css::uno::Any(other));
        settleWordLayout(d->doc);
        settings->setPropertyValue("PrinterIndependentLayout", css::uno::Any(metrics));
        settleWordLayout(d->doc);
        // pages read before may break otherwise now
        d->lastBodyPage = 0;
        d->pageStyles.clear();
        if (modifiable.is() && !modified)
            modifiable->setModified(false);
    });
}

int WordPageModel::pageCount() const
{
    if (!d)
        return -1;
    int pages = -1;
    d->session->call([&] {
        settleWordLayout(d->doc);
        const auto start = d->cursor->getStart();
        const auto end = d->cursor->getEnd();
        css::uno::Reference<css::text::XPageCursor> pager(d->cursor, css::uno::UNO_QUERY_THROW);
        pager->jumpToLastPage();
        pages = pager->getPage();
        // Pages without body text (endnotes at the end) are pages all the
        // same: the view's count of the layout holds them.
        try {
            css::uno::Reference<css::frame::XModel> model(d->doc, css::uno::UNO_QUERY_THROW);
            css::uno::Reference<css::beans::XPropertySet> view(model->getCurrentController(), css::uno::UNO_QUERY_THROW);
            sal_Int32 laidOut = 0;
            if ((view->getPropertyValue("PageCount") >>= laidOut) && laidOut > pages)
                pages = laidOut;
        } catch (const css::uno::RuntimeException &) {
            throw;
        } catch (const css::uno::Exception &) {
            // the cursor's count stands
        }
        d->cursor->gotoRange(start, false);
        d->cursor->gotoRange(end, true);
    });
    return pages;
}

WordPosition WordPageModel::cutPlace(int page) const
{
    if (!d)
        return WordPosition();
    css::uno::Reference<css::text::XTextRange> place;
    d->session->call([&] {
        const WordInnerTablesRead reading(d->innerTables);
        settleWordLayout(d->doc);
        const auto start = pageStart(*d, page);
        if (!start.is())
            return;
        const auto body = d->doc->getText();
        const BodyRow row = bodyRowOf(body, start);
        place = row.table.is() && !row.opens ? startAfterRow(body, bodyElements(*d, body), row) : start;
        // Before the first page: the text's own start, with any hidden
        // text before what the first page shows.
        if (page == 1 && isWordBodyText(start->getText())) {
            const auto first = firstBodyElement(*d, body);
            if (first.element.is() && !first.table)
                place = css::uno::Reference<css::text::XTextRange>(first.element, css::uno::UNO_QUERY_THROW)->getStart();
        }
    });
    auto data = std::make_shared<WordPositionData>();
    data->anchor = place;
    return place.is() ? OfficeObjects::make<WordPosition>(data) : WordPosition();
}

WordPosition WordPageModel::cutStart(int page) const
{
    const WordPosition place = cutPlace(page);
    const auto at = OfficeObjects::data(place);
    if (!d || !at || !at->anchor.is() || page < 2)
        return place;
    css::uno::Reference<css::text::XTextRange> before;
    d->session->call([&] {
        const WordInnerTablesRead reading(d->innerTables);
        const auto text = at->anchor->getText();
        const auto cursor = text->createTextCursorByRange(at->anchor->getStart());
        css::uno::Reference<css::text::XParagraphCursor> paragraph(cursor, css::uno::UNO_QUERY_THROW);
        if (paragraph->isStartOfParagraph() || !cursor->goLeft(1, true))
            return;
        if (cursor->getString() == "\n")
            before = cursor->getStart();
    });
    if (!before.is())
        return place;
    auto data = std::make_shared<WordPositionData>();
    data->anchor = before;
    return OfficeObjects::make<WordPosition>(data);
}

int WordPageModel::pageOf(const WordPosition &place) const
{
    const auto at = OfficeObjects::data(place);
    if (!d || !at || !at->anchor.is())
        return 0;
    int page = 0;
    d->session->call([&] {
        settleWordLayout(d->doc);
        page = pageOfPlace(d->cursor, at->anchor);
    });
    return page;
}

int WordPageModel::beginsInsideRow(int page) const
{
    if (!d)
        return 0;
    int columns = 0;
    d->session->call([&] {
        const WordInnerTablesRead reading(d->innerTables);
        settleWordLayout(d->doc);
        const auto start = pageStart(*d, page);
        if (!start.is())
            return;
        const BodyRow row = bodyRowOf(d->doc->getText(), start);
        if (row.table.is() && !row.opens)
            columns = std::max<int>(1, row.table->getColumns()->getCount());
    });
    return columns;
}

QString WordPageModel::textBetweenCuts(const WordPosition &from, const WordPosition &to, bool *ok) const
{
    *ok = false;
    QString text;
    if (!d)
        return text;
    const auto start = OfficeObjects::data(from);
    const auto end = OfficeObjects::data(to);
    *ok = d->session->call([&] {
        const WordInnerTablesRead reading(d->innerTables);
        const auto body = d->doc->getText();
        if ((!start || !start->anchor.is()) && (!end || !end->anchor.is())) {
            // The whole text, which may begin with a table (where the body
            // text's own start is not).
            rtl::OUStringBuffer all;
            for (const auto &element : bodyElements(*d, body)) {
                TableRow whole;
                whole.table.set(element.element, css::uno::UNO_QUERY);
                if (whole.table.is())
                    all.append(rowsText(whole, 0, SAL_MAX_INT32));
                else
                    all.append(css::uno::Reference<css::text::XTextRange>(element.element, css::uno::UNO_QUERY_THROW)->getString());
            }
            text = fromOU(all.makeStringAndClear());
            return;
        }
        const auto a = start && start->anchor.is() ? start->anchor : body->getStart();
        const auto b = end && end->anchor.is() ? end->anchor : body->getEnd();
        text = fromOU(repeatedHeading(body, a) + textBetween(d->cursor, body, a, b, true));
    });
    return text;
}

QString WordPageModel::labelsBetweenCuts(const WordPosition &from, const WordPosition &to, bool *ok) const
{
    *ok = false;
    QString labels;
    if (!d)
        return labels;
    const auto start = OfficeObjects::data(from);
    const auto end = OfficeObjects::data(to);
    *ok = d->session->call([&] {
        const WordInnerTablesRead reading(d->innerTables);
        const auto body = d->doc->getText();
        css::uno::Reference<css::text::XTextRangeCompare> compare(body, css::uno::UNO_QUERY_THROW);
        // A cut place in a row of a table: the body's paragraphs after that
        // table (before it, for the end); the rows' own paragraphs are
        // cells', which no page's labels count either.
        const auto a = start && start->anchor.is() ? start->anchor : nullptr;
        const auto b = end && end->anchor.is() ? end->anchor : nullptr;
        const BodyRow fromRow = a.is() ? bodyRowOf(body, a) : BodyRow();
        const BodyRow toRow = b.is() ? bodyRowOf(body, b) : BodyRow();
        // By name: the office hands out another object for the same table.
        const auto nameOf = [](const css::uno::Reference<css::text::XTextTable> &table) {
            return table.is() ? css::uno::Reference<css::container::XNamed>(table, css::uno::UNO_QUERY_THROW)->getName() : rtl::OUString();
        };
        const rtl::OUString fromTable = nameOf(fromRow.table);
        const rtl::OUString toTable = nameOf(toRow.table);
        bool begun = !a.is();
        rtl::OUStringBuffer out;
        for (const auto &each : bodyElements(*d, body)) {
            if (each.table && !toTable.isEmpty() && each.name == toTable)
                break;
            if (each.table && !fromTable.isEmpty() && each.name == fromTable) {
                begun = true;
                continue;
            }
            if (each.table)
                continue;
            const auto &element = each.element;
            const css::uno::Reference<css::text::XTextRange> paragraph(element, css::uno::UNO_QUERY_THROW);
            if (b.is() && toTable.isEmpty() && compare->compareRegionStarts(paragraph, b) <= 0)
                break;
            if (!begun && fromTable.isEmpty())
                begun = compare->compareRegionStarts(paragraph, a) <= 0;
            if (!begun)
                continue;
            const rtl::OUString label = wordListLabel(element);
            if (!label.isEmpty()) {
                out.append(label);
                out.append("|");
            } else if (showsBullet(element)) {
                out.append("*|");
            }
        }
        labels = fromOU(out.makeStringAndClear());
    });
    return labels;
}

WordPage WordPageModel::heldByRows(const QList<int> &keptPages, bool *ok) const
{
    *ok = false;
    WordPage held;
    if (!d)
        return held;
    *ok = d->session->call([&] {
        const WordInnerTablesRead reading(d->innerTables);
        settleWordLayout(d->doc);
        indexObjects(*d);
        const auto start = d->cursor->getStart();
        QStringList notes, shapes;
        for (const auto &list : noteLists(d->doc))
            appendNotesByRow(*d, list, keptPages, notes);
        for (const auto &object : d->objects) {
            // Pinned to a page, or in a header or footer: where it stands.
            int page = object.page;
            if (page != 0 && !object.pinned)
                page = pageByRow(*d, css::uno::Reference<css::text::XTextContent>(object.object, css::uno::UNO_QUERY_THROW)->getAnchor());
            if (page != 0 && keptPages.contains(page))
                shapes << object.shown;
        }
        shapes.sort();
        held.notes = notes.join(QLatin1Char('|'));
        held.shapes = shapes.join(QLatin1Char('|'));
        d->cursor->gotoRange(start, false);
    });
    return held;
}

namespace {

// Each paragraph of a text as shown, a table cell by cell, in order.
void appendShownElements(const css::uno::Reference<css::text::XText> &text, QStringList &out)
{
    css::uno::Reference<css::container::XEnumerationAccess> access(text, css::uno::UNO_QUERY);
    if (!access.is())
        return;
    const auto elements = access->createEnumeration();
    while (elements->hasMoreElements()) {
        const css::uno::Reference<css::uno::XInterface> element(elements->nextElement(), css::uno::UNO_QUERY);
        css::uno::Reference<css::text::XTextTable> table(element, css::uno::UNO_QUERY);
        if (table.is()) {
            for (const auto &name : table->getCellNames())
                appendShownElements(css::uno::Reference<css::text::XText>(table->getCellByName(name), css::uno::UNO_QUERY_THROW), out);
            continue;
        }
        rtl::OUStringBuffer shown;
        appendElement(element, shown);
        QString paragraph = fromOU(shown.makeStringAndClear());
        if (paragraph.endsWith(QLatin1Char('\n')))
            paragraph.chop(1);
        out << paragraph;
    }
}

void appendNotes(const css::uno::Reference<css::container::XIndexAccess> &notes, QStringList &out)
{
    if (!notes.is())
        return;
    const sal_Int32 count = notes->getCount();
    for (sal_Int32 i = 0; i < count; ++i) {
        css::uno::Reference<css::text::XText> note(notes->getByIndex(i), css::uno::UNO_QUERY);
        if (!note.is())
            continue;
        QStringList paragraphs;
        appendShownElements(note, paragraphs);
        out << paragraphs.join(QLatin1Char('\n'));
    }
}

} // namespace

WordShownText WordPageModel::shownText(bool *ok) const
{
    WordShownText shown;
    *ok = false;
    if (!d)
        return shown;
    *ok = d->session->call([&] {
        appendShownElements(d->doc->getText(), shown.body);
        for (const auto &notes : noteLists(d->doc))
            appendNotes(notes, shown.notes);
        css::uno::Reference<css::drawing::XDrawPageSupplier> supplier(d->doc, css::uno::UNO_QUERY);
        css::uno::Reference<css::container::XIndexAccess> shapes(supplier.is() ? supplier->getDrawPage() : nullptr, css::uno::UNO_QUERY);
        const sal_Int32 count = shapes.is() ? shapes->getCount() : 0;
        for (sal_Int32 i = 0; i < count; ++i) {
            css::uno::Reference<css::text::XText> text(shapes->getByIndex(i), css::uno::UNO_QUERY);
            if (!text.is())
                continue;
            QStringList paragraphs;
            appendShownElements(text, paragraphs);
            const QString box = paragraphs.join(QLatin1Char('\n'));
            if (!box.trimmed().isEmpty())
                shown.boxes << box;
        }
    });
    return shown;
}

bool WordPageModel::keepObjectsOf(const QList<int> &keptPages)
{
    if (!d)
        return false;
    return d->session->call([&] {
        d->innerTables.reset(); // it edits
        settleWordLayout(d->doc);
        indexObjects(*d);
        forgetReads(*d);
        // One anchored in a row of a table goes with the row, which the cut
        // keeps whole with the page where it begins; read before any goes.
        std::vector<int> pages;
        for (const auto &object : d->objects) {
            pages.push_back(object.page == 0 || object.pinned
                                ? object.page
                                : pageByRow(*d, css::uno::Reference<css::text::XTextContent>(object.object, css::uno::UNO_QUERY_THROW)->getAnchor()));
        }
        for (std::size_t i = 0; i < d->objects.size(); ++i) {
            const auto &object = d->objects[i];
            if (object.page == 0)
                continue;
            const int kept = keptPages.indexOf(pages[i]);
            if (kept >= 0) {
                if (object.pinned && kept + 1 != object.page)
                    object.object->setPropertyValue("AnchorPageNo", css::uno::Any(static_cast<sal_Int16>(kept + 1)));
                continue;
            }
            css::uno::Reference<css::lang::XComponent> gone(object.object, css::uno::UNO_QUERY_THROW);
            gone->dispose();
        }
        // With an object gone the view may select another one, where its
        // text cursor cannot be: it goes back to the text.
        css::uno::Reference<css::frame::XModel> model(d->doc, css::uno::UNO_QUERY_THROW);
        css::uno::Reference<css::view::XSelectionSupplier> view(model->getCurrentController(), css::uno::UNO_QUERY_THROW);
        view->select(css::uno::Any(d->doc->getText()->getStart()));
    });
}

QString WordPageModel::pageStyleOf(int page) const
{
    QString style;
    if (!d)
        return style;
    d->session->call([&] {
        settleWordLayout(d->doc);
        if (!pageStart(*d, page).is())
            return;
        rtl::OUString name;
        css::uno::Reference<css::beans::XPropertySet>(d->cursor, css::uno::UNO_QUERY_THROW)->getPropertyValue("PageStyleName") >>= name;
        style = fromOU(name);
    });
    return style;
}

bool WordPageModel::startPage(const WordPosition &place, const QString &pageStyle)
{
    const auto at = OfficeObjects::data(place);
    if (!d || !at || !at->anchor.is() || pageStyle.isEmpty())
        return false;
    return d->session->call([&] {
        d->innerTables.reset(); // it edits
        const auto text = at->anchor->getText();
        if (isWordBodyText(text)) {
            const auto cursor = text->createTextCursorByRange(at->anchor);
            css::uno::Reference<css::text::XParagraphCursor> paragraph(cursor, css::uno::UNO_QUERY_THROW);
            // Only where a paragraph begins, or in the text's first one: a
            // page style elsewhere would break a paragraph in two.
            const bool first = !css::uno::Reference<css::text::XParagraphCursor>(text->createTextCursorByRange(at->anchor), css::uno::UNO_QUERY_THROW)->gotoPreviousParagraph(false);
            if (!paragraph->isStartOfParagraph() && !first)
                return;
            css::uno::Reference<css::beans::XPropertySet> props(cursor, css::uno::UNO_QUERY_THROW);
            rtl::OUString current;
            props->getPropertyValue("PageDescName") >>= current;
            if (fromOU(current) != pageStyle)
                props->setPropertyValue("PageDescName", css::uno::Any(toOU(pageStyle)));
            forgetReads(*d);
            return;
        }
        // A table's first row: the table opens the page (the table of the
        // body, also from a table that opens the row's first cell).
        const TableRow row = outerTableRowOf(d->doc->getText(), at->anchor);
        if (row.table.is() && row.row == 0)
            css::uno::Reference<css::beans::XPropertySet>(row.table, css::uno::UNO_QUERY_THROW)->setPropertyValue("PageDescName", css::uno::Any(toOU(pageStyle)));
        forgetReads(*d);
    });
}

namespace {

// Whether the bookmark or reference mark a reference field shows is in the
// document; true for a field that shows any other target.
bool hasReferenceTarget(const css::uno::Reference<css::text::XTextDocument> &doc, const css::uno::Reference<css::text::XTextField> &field)
{
    css::uno::Reference<css::beans::XPropertySet> props(field, css::uno::UNO_QUERY_THROW);
    sal_Int16 source = -1;
    rtl::OUString name;
    props->getPropertyValue("ReferenceFieldSource") >>= source;
    props->getPropertyValue("SourceName") >>= name;
    if (source == css::text::ReferenceFieldSource::BOOKMARK)
        return css::uno::Reference<css::text::XBookmarksSupplier>(doc, css::uno::UNO_QUERY_THROW)->getBookmarks()->hasByName(name);
    if (source == css::text::ReferenceFieldSource::REFERENCE_MARK)
        return css::uno::Reference<css::text::XReferenceMarksSupplier>(doc, css::uno::UNO_QUERY_THROW)->getReferenceMarks()->hasByName(name);
    return true;
}

} // namespace

bool WordPageModel::noteReferenceTexts()
{
    if (!d)
        return false;
    return d->session->call([&] {
        d->innerTables.reset(); // it edits
        d->references.clear();
        css::uno::Reference<css::text::XTextFieldsSupplier> supplier(d->doc, css::uno::UNO_QUERY_THROW);
        const auto fields = supplier->getTextFields()->createEnumeration();
        while (fields->hasMoreElements()) {
            css::uno::Reference<css::text::XTextField> field(fields->nextElement(), css::uno::UNO_QUERY);
            css::uno::Reference<css::lang::XServiceInfo> info(field, css::uno::UNO_QUERY);
            // One that shows an error already stays as it is.
            if (info.is() && info->supportsService("com.sun.star.text.textfield.GetReference") && hasReferenceTarget(d->doc, field))
                d->references.emplace_back(field, field->getPresentation(false));
        }
    });
}

bool WordPageModel::keepReferenceTexts()
{
    if (!d)
        return false;
    return d->session->call([&] {
        d->innerTables.reset(); // it edits
        for (const auto &[field, shown] : d->references) {
            css::uno::Reference<css::text::XTextRange> anchor;
            try {
                anchor = field->getAnchor();
            } catch (const css::uno::RuntimeException &) {
                continue; // it went with the cut
            }
            // The text it showed, as plain text in its place.
            if (anchor.is() && !hasReferenceTarget(d->doc, field))
                anchor->getText()->insertString(anchor, shown, true);
        }
        d->references.clear();
        forgetReads(*d);
    });
}

bool WordPageModel::goesOnWithFirstPageHeaders(int page) const
{
    bool goesOn = false;
    if (!d || page < 2)
        return false;
    d->session->call([&] {
        settleWordLayout(d->doc);
        css::uno::Reference<css::beans::XPropertySet> cursorProps(d->cursor, css::uno::UNO_QUERY_THROW);
        rtl::OUString style, previous;
        if (!pageStart(*d, page).is())
            return;
        cursorProps->getPropertyValue("PageStyleName") >>= style;
        if (!pageStart(*d, page - 1).is())
            return;
        cursorProps->getPropertyValue("PageStyleName") >>= previous;
        if (style != previous)
            return;
        css::uno::Reference<css::style::XStyleFamiliesSupplier> families(d->doc, css::uno::UNO_QUERY_THROW);
        css::uno::Reference<css::container::XNameAccess> pageStyles(families->getStyleFamilies()->getByName("PageStyles"), css::uno::UNO_QUERY_THROW);
        if (!pageStyles->hasByName(style))
            return;
        css::uno::Reference<css::beans::XPropertySet> props(pageStyles->getByName(style), css::uno::UNO_QUERY_THROW);
        bool firstShared = true;
        bool header = false;
        bool footer = false;
        try {
            props->getPropertyValue("FirstIsShared") >>= firstShared;
        } catch (const css::beans::UnknownPropertyException &) {
            return; // an office without first-page headers
        }
        props->getPropertyValue("HeaderIsOn") >>= header;
        props->getPropertyValue("FooterIsOn") >>= footer;
        goesOn = !firstShared && (header || footer);
    });
    return goesOn;
}

bool WordPageModel::shareFirstPageHeaders(const QString &pageStyle)
{
    if (!d || pageStyle.isEmpty())
        return false;
    return d->session->call([&] {
        d->innerTables.reset(); // it edits
        css::uno::Reference<css::style::XStyleFamiliesSupplier> families(d->doc, css::uno::UNO_QUERY_THROW);
        css::uno::Reference<css::container::XNameAccess> pageStyles(families->getStyleFamilies()->getByName("PageStyles"), css::uno::UNO_QUERY_THROW);
        css::uno::Reference<css::beans::XPropertySet> props(pageStyles->getByName(toOU(pageStyle)), css::uno::UNO_QUERY_THROW);
        props->setPropertyValue("FirstIsShared", css::uno::Any(true));
        forgetReads(*d);
    });
}

int WordPageModel::unshownSymbols() const
{
    int count = -1;
    if (!d)
        return count;
    d->session->call([&] {
        css::uno::Reference<css::util::XSearchable> searchable(d->doc, css::uno::UNO_QUERY_THROW);
        const auto descriptor = searchable->createSearchDescriptor();
        descriptor->setSearchString("[\\uF020-\\uF0FF]");
        css::uno::Reference<css::beans::XPropertySet>(descriptor, css::uno::UNO_QUERY_THROW)->setPropertyValue("SearchRegularExpression", css::uno::Any(true));
        const auto found = searchable->findAll(descriptor);
        int unshown = 0;
        for (sal_Int32 i = 0; found.is() && i < found->getCount(); ++i) {
            css::uno::Reference<css::beans::XPropertySet> props(found->getByIndex(i), css::uno::UNO_QUERY);
            sal_Int16 charSet = 0;
            if (props.is())
                props->getPropertyValue("CharFontCharSet") >>= charSet;
            if (charSet != RTL_TEXTENCODING_SYMBOL)
                ++unshown;
        }
        count = unshown;
    });
    return count;
}

QList<int> WordPageModel::pagesWithNotesRunningOn() const
{
    QList<int> pages;
    if (!d)
        return pages;
    d->session->call([&] {
        settleWordLayout(d->doc);
        for (const auto &notes : noteLists(d->doc)) {
            const sal_Int32 count = notes.is() ? notes->getCount() : 0;
            for (sal_Int32 i = 0; i < count; ++i) {
                css::uno::Reference<css::text::XText> text(notes->getByIndex(i), css::uno::UNO_QUERY);
                if (!text.is())
                    continue;
                // Where its text begins, not where it is cited: endnotes
                // stand together after the text.
                const int begins = pageOfPlace(d->cursor, text->getStart());
                const int ends = pageOfPlace(d->cursor, text->getEnd());
                if (begins > 0 && ends > begins && !pages.contains(begins))
                    pages << begins;
            }
        }
    });
    return pages;
}

bool WordPageModel::endsWithTable() const
{
    bool table = false;
    if (!d)
        return table;
    d->session->call([&] {
        const auto elements = bodyElements(*d, d->doc->getText());
        table = elements.size() >= 2 && elements[elements.size() - 2].table
                && css::uno::Reference<css::text::XTextRange>(elements.back().element, css::uno::UNO_QUERY_THROW)->getString().isEmpty();
    });
    return table;
}

QList<int> WordPageModel::pageEndHeights() const
{
    QList<int> heights;
    if (!d)
        return heights;
    d->session->call([&] {
        settleWordLayout(d->doc);
        css::uno::Reference<css::text::XPageCursor> pager(d->cursor, css::uno::UNO_QUERY_THROW);
        const auto start = d->cursor->getStart();
        pager->jumpToLastPage();
        const int last = pager->getPage();
        QList<int> read;
        for (int page = 1; page <= last; ++page) {
            // A page the layout puts in for a right or left start holds no
            // text: the view cannot go there.
            if (!jumpToWordPage(d->cursor, page)) {
                read << -1;
                continue;
            }
            pager->jumpToEndOfPage();
            read << d->cursor->getPosition().Y;
        }
        d->cursor->gotoRange(start, false);
        heights = read;
    });
    return heights;
}

namespace {

// What an empty paragraph's own mark is drawn in, and so how high it is.
const char *const markFormatting[] = {"CharHeight", "CharHeightAsian", "CharHeightComplex", "CharWeight", "CharWeightAsian",
                                      "CharWeightComplex", "CharPosture", "CharPostureAsian", "CharPostureComplex", "CharFontName",
                                      "CharFontNameAsian", "CharFontNameComplex", "CharEscapement", "CharEscapementHeight",
                                      "CharHidden", "CharCaseMap", "CharUnderline", "CharStrikeout"};

void ownMarkFormatting(const css::uno::Reference<css::beans::XPropertySet> &props)
{
    for (const char *name : markFormatting) {
        const rtl::OUString key = rtl::OUString::createFromAscii(name);
        try {
            props->setPropertyValue(key, props->getPropertyValue(key));
        } catch (const css::uno::RuntimeException &) {
            throw;
        } catch (const css::uno::Exception &) {
            // a property this paragraph does not have
        }
    }
}

void ownMarkFormatting(const css::uno::Reference<css::text::XText> &text)
{
    for (const auto &each : wordTextElements(text)) {
        const auto &element = each.element;
        if (each.table) {
            const css::uno::Reference<css::text::XTextTable> table(element, css::uno::UNO_QUERY_THROW);
            for (const auto &name : table->getCellNames()) {
                css::uno::Reference<css::text::XText> cell(table->getCellByName(name), css::uno::UNO_QUERY);
                if (cell.is())
                    ownMarkFormatting(cell);
            }
            continue;
        }
        css::uno::Reference<css::text::XTextRange> para(element, css::uno::UNO_QUERY);
        // Only an empty one: set on a paragraph with text, the formatting
        // would go over all its text.
        css::uno::Reference<css::beans::XPropertySet> props(para, css::uno::UNO_QUERY);
        if (!para.is() || !props.is() || !para->getString().isEmpty())
            continue;
        ownMarkFormatting(props);
    }
}

// The empty paragraphs of the body and its tables, as the office's own search
// finds them at once: reading every paragraph over the bridge costs a part
// more than its save. Null where the search fails.
css::uno::Reference<css::container::XIndexAccess> emptyParagraphs(const css::uno::Reference<css::text::XTextDocument> &doc)
{
    try {
        css::uno::Reference<css::util::XSearchable> searchable(doc, css::uno::UNO_QUERY_THROW);
        const auto descriptor = searchable->createSearchDescriptor();
        descriptor->setSearchString("^$");
        css::uno::Reference<css::beans::XPropertySet>(descriptor, css::uno::UNO_QUERY_THROW)->setPropertyValue("SearchRegularExpression", css::uno::Any(true));
        return searchable->findAll(descriptor);
    } catch (const css::lang::DisposedException &) {
        throw;
    } catch (const css::uno::Exception &) {
        return nullptr;
    }
}

} // namespace

bool WordPageModel::keepEmptyParagraphsFormatting()
{
    if (!d)
        return false;
    return d->session->call([&] {
        d->innerTables.reset(); // it edits
        const auto found = emptyParagraphs(d->doc);
        if (!found.is()) {
            ownMarkFormatting(d->doc->getText());
            return;
        }
        for (sal_Int32 i = 0; i < found->getCount(); ++i) {
            // The paragraph the place found stands in: its own formatting,
            // not a cursor's, is what the file keeps for its mark.
            css::uno::Reference<css::container::XEnumerationAccess> at(found->getByIndex(i), css::uno::UNO_QUERY);
            const auto paragraphs = at.is() ? at->createEnumeration() : nullptr;
            if (!paragraphs.is() || !paragraphs->hasMoreElements())
                continue;
            css::uno::Reference<css::beans::XPropertySet> props(paragraphs->nextElement(), css::uno::UNO_QUERY);
            css::uno::Reference<css::text::XTextRange> para(props, css::uno::UNO_QUERY);
            if (props.is() && para.is() && para->getString().isEmpty())
                ownMarkFormatting(props);
        }
    });
}

namespace {

// The paragraph of the body that opens at a place, with its properties;
// null where the place is elsewhere (a table, a note) or inside a paragraph.
css::uno::Reference<css::beans::XPropertySet> paragraphOpeningAt(const css::uno::Reference<css::text::XTextRange> &place)
{
    if (!place.is())
        return nullptr;
    const auto text = place->getText();
    if (!isWordBodyText(text))
        return nullptr;
    const auto cursor = text->createTextCursorByRange(place);
    css::uno::Reference<css::text::XParagraphCursor> paragraph(cursor, css::uno::UNO_QUERY_THROW);
    if (!paragraph->isStartOfParagraph())
        return nullptr;
    return css::uno::Reference<css::beans::XPropertySet>(cursor, css::uno::UNO_QUERY_THROW);
}

} // namespace

bool WordPageModel::dropsSpaceAbove(const WordPosition &place) const
{
    const auto at = OfficeObjects::data(place);
    if (!d || !at || !at->anchor.is())
        return false;
    bool drops = false;
    d->session->call([&] {
        // The layout shows the space above at the top of a page only on
        // a document's first page and after a break of the paragraph's own,
        // not on a page the text runs on to; and where the document asks
        // for no space at the top of pages, on none.
        css::uno::Reference<css::lang::XMultiServiceFactory> factory(d->doc, css::uno::UNO_QUERY_THROW);
        css::uno::Reference<css::beans::XPropertySet> settings(factory->createInstance("com.sun.star.text.DocumentSettings"), css::uno::UNO_QUERY_THROW);
        bool atTops = false;
        if (!(settings->getPropertyValue("AddParaTableSpacingAtStart") >>= atTops) || !atTops)
            return;
        const auto props = paragraphOpeningAt(at->anchor);
        if (!props.is())
            return;
        sal_Int32 above = 0;
        css::style::BreakType breakType = css::style::BreakType_NONE;
        rtl::OUString pageStyle;
        props->getPropertyValue("ParaTopMargin") >>= above;
        props->getPropertyValue("BreakType") >>= breakType;
        props->getPropertyValue("PageDescName") >>= pageStyle;
        drops = above > 0 && breakType == css::style::BreakType_NONE && pageStyle.isEmpty();
    });
    return drops;
}

bool WordPageModel::leaveOutSpaceAbove(const WordPosition &place)
{
    const auto at = OfficeObjects::data(place);
    if (!d || !at || !at->anchor.is())
        return false;
    return d->session->call([&] {
        d->innerTables.reset(); // it edits
        const auto props = paragraphOpeningAt(at->anchor);
        if (props.is()) {
            props->setPropertyValue("ParaTopMargin", css::uno::Any(sal_Int32(0)));
            forgetReads(*d);
        }
    });
}
