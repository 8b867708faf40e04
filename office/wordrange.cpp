#include "office/wordrange.h"

#include "office/officeobjects_p.h"
#include "office/unoconvert.h"

#include <algorithm>
#include <vector>

#include <com/sun/star/beans/PropertyAttribute.hpp>
#include <com/sun/star/beans/XMultiPropertyStates.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/style/LineSpacing.hpp>
#include <com/sun/star/style/LineSpacingMode.hpp>
#include <com/sun/star/beans/XPropertySetInfo.hpp>
#include <com/sun/star/beans/XPropertyState.hpp>
#include <com/sun/star/style/BreakType.hpp>
#include <com/sun/star/container/XEnumeration.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/container/XNamed.hpp>
#include <com/sun/star/lang/XComponent.hpp>
#include <com/sun/star/table/XTableRows.hpp>
#include <com/sun/star/text/XParagraphCursor.hpp>
#include <com/sun/star/text/XText.hpp>
#include <com/sun/star/text/XTextColumns.hpp>
#include <com/sun/star/text/XTextContent.hpp>
#include <com/sun/star/text/XTextSection.hpp>
#include <com/sun/star/text/XTextCursor.hpp>
#include <com/sun/star/text/XTextRangeCompare.hpp>
#include <com/sun/star/text/XTextTable.hpp>

WordPosition::WordPosition() = default;

bool WordPosition::isNull() const
{
    return !d || !d->anchor.is();
}

static WordPosition position(const css::uno::Reference<css::text::XTextRange> &anchor)
{
    auto data = std::make_shared<WordPositionData>();
    data->anchor = anchor;
    return OfficeObjects::make<WordPosition>(data);
}

WordPosition WordRange::start() const
{
    return d ? position(d->start) : WordPosition();
}

WordPosition WordRange::end() const
{
    return d ? position(d->end) : WordPosition();
}

bool WordRange::setStart(const WordPosition &place)
{
    const auto data = OfficeObjects::data(place);
    if (!d || !data || !data->anchor.is())
        return false;
    d->start = data->anchor;
    return true;
}

bool WordRange::setEnd(const WordPosition &place)
{
    if (!d)
        return false;
    if (place.isNull()) {
        d->endPlace.reset();
        return d->session->call([&] { d->end = d->doc->getText()->getEnd(); });
    }
    d->endPlace = OfficeObjects::data(place);
    d->end = d->endPlace->anchor;
    return true;
}

bool WordRange::select()
{
    if (!d)
        return false;
    return d->session->call([&] {
        d->cursor->gotoRange(d->start, false);
        d->cursor->gotoRange(d->end, true);
    });
}

namespace {

using css::uno::Reference;
using css::uno::UNO_QUERY;
using css::uno::UNO_QUERY_THROW;

// A place of the document's body: in its text, or where a row of one of its
// tables begins.
struct BodyPlace
{
    Reference<css::text::XTextTable> table; // null: in the body text
    rtl::OUString tableName;
    sal_Int32 row = 0;
};

BodyPlace placeOf(const Reference<css::text::XText> &body, const Reference<css::text::XTextRange> &anchor)
{
    BodyPlace place;
    const auto text = anchor->getText();
    if (isWordBodyText(text))
        return place;
    // A row whose first cell opens with a table of its own begins where
    // that table does; anywhere else in such a table is inside a row.
    WordInnerTable inner;
    bool opens = false;
    if (wordInnerRow(body, anchor, &inner, &opens)) {
        if (!opens)
            throw css::uno::RuntimeException(toOU(QStringLiteral("分割处在表格内嵌的表格之中，无法在此分割")));
        place.table = inner.table;
        place.tableName = inner.name;
        place.row = inner.row;
        return place;
    }
    // A page can only be cut where a row of a table begins: the first cell,
    // at its start. Anything else would split a row or a cell.
    Reference<css::beans::XPropertySet> cell(text, UNO_QUERY);
    const auto at = text->createTextCursorByRange(anchor);
    // A row whose first cell opens with a table of its own: the office has
    // no place for the row's start.
    if (!at.is())
        throw css::uno::RuntimeException(toOU(QStringLiteral("分割处的表格行以内嵌的表格开始，无法在此分割")));
    Reference<css::beans::XPropertySet> cursor(at, UNO_QUERY_THROW);
    cursor->getPropertyValue("TextTable") >>= place.table;
    rtl::OUString name;
    if (cell.is() && cell->getPropertySetInfo()->hasPropertyByName("CellName"))
        cell->getPropertyValue("CellName") >>= name;
    if (!place.table.is() || name.isEmpty())
        throw css::uno::RuntimeException(toOU(QStringLiteral("分割处的页不从正文开始（例如只有尾注或脚注的页），无法在此分割")));
    const QString cellName = fromOU(name);
    bool number = false;
    place.row = cellName.mid(1).toInt(&number) - 1;
    Reference<css::text::XTextRangeCompare> compare(text, UNO_QUERY_THROW);
    if (!cellName.startsWith(QLatin1Char('A')) || !number || place.row < 0
        || compare->compareRegionStarts(anchor, text->getStart()) != 0)
        throw css::uno::RuntimeException(toOU(QStringLiteral("分割处在表格的一行之中")));
    place.tableName = Reference<css::container::XNamed>(place.table, UNO_QUERY_THROW)->getName();
    return place;
}

size_t indexOf(const std::vector<WordTextElement> &elements, const rtl::OUString &table)
{
    for (size_t i = 0; i < elements.size(); ++i) {
        if (elements[i].table && elements[i].name == table)
            return i;
    }
    throw css::uno::RuntimeException(toOU(QStringLiteral("分割处在表格内嵌的表格之中，无法在此分割")));
}

// The body paragraph next to a table, before or after it.
Reference<css::text::XTextRange> paragraphBeside(const std::vector<WordTextElement> &elements, size_t table, int step)
{
    const long at = long(table) + step;
    if (at < 0 || at >= long(elements.size()) || elements[size_t(at)].table)
        return Reference<css::text::XTextRange>();
    return Reference<css::text::XTextRange>(elements[size_t(at)].element, UNO_QUERY_THROW);
}

void removeRows(const Reference<css::text::XText> &body, const Reference<css::text::XTextTable> &table, sal_Int32 first,
                sal_Int32 count, const std::optional<std::map<rtl::OUString, WordInnerTable>> &inner)
{
    const auto rows = table->getRows();
    const sal_Int32 all = rows->getCount();
    if (first >= all)
        return;
    count = std::min(count, all - first);
    if (count <= 0)
        return;
    if (count == all) {
        body->removeTextContent(Reference<css::text::XTextContent>(table, UNO_QUERY_THROW));
        return;
    }
    // The office leaves rows that hold tables of their own standing: those
    // tables go first. Taken from the inner tables when the cut read them.
    if (inner) {
        const auto tableName = Reference<css::container::XNamed>(table, UNO_QUERY_THROW)->getName();
        for (const auto &each : *inner) {
            const WordInnerTable &in = each.second;
            if (in.depth == 0 && in.name == tableName && in.row >= first && in.row < first + count && in.self.is())
                Reference<css::lang::XComponent>(in.self, UNO_QUERY_THROW)->dispose();
        }
    } else {
        for (const auto &name : table->getCellNames()) {
            const int row = wordCellRow(fromOU(name));
            if (row < first || row >= first + count)
                continue;
            const Reference<css::text::XText> text(table->getCellByName(name), UNO_QUERY_THROW);
            for (const auto &element : wordTextElements(text)) {
                if (element.table)
                    Reference<css::lang::XComponent>(element.element, UNO_QUERY_THROW)->dispose();
            }
        }
    }
    rows->removeByIndex(first, count);
    if (rows->getCount() != all - count)
        throw css::uno::RuntimeException(toOU(QStringLiteral("办公软件未能删除分割处的表格行")));
}

// Whether the place is at the end of the body text.
bool compare(const Reference<css::text::XText> &body, const Reference<css::text::XTextRange> &place,
             const Reference<css::text::XTextRange> &end)
{
    Reference<css::text::XTextRangeCompare> compare(body, UNO_QUERY_THROW);
    return compare->compareRegionEnds(place, end) == 0;
}

// The paragraph that must follow a table at the end of the text is the
// deleted pages' last trace: it starts no page and takes next to no room.
void makeInconspicuous(const Reference<css::text::XTextRange> &place)
{
    Reference<css::beans::XPropertySet> props(place->getText()->createTextCursorByRange(place), UNO_QUERY_THROW);
    clearWordPageStyle(props);
    props->setPropertyValue("BreakType", css::uno::Any(css::style::BreakType_NONE));
    props->setPropertyValue("ParaTopMargin", css::uno::Any(sal_Int32(0)));
    props->setPropertyValue("ParaBottomMargin", css::uno::Any(sal_Int32(0)));
    props->setPropertyValue("CharHeight", css::uno::Any(1.0f));
    props->setPropertyValue("CharHidden", css::uno::Any(true));
    // An empty paragraph of a .docx takes the size of its paragraph mark
    // from its style again when read back: a fixed line height holds.
    css::style::LineSpacing least;
    least.Mode = css::style::LineSpacingMode::FIX;
    least.Height = 10;
    props->setPropertyValue("ParaLineSpacing", css::uno::Any(least));
}

// A section of columns that runs on over a cut filled its columns on the
// last kept page, one after the other; ending there after the cut, the
// office would balance them and carry the rest over to a page of its own.
void keepColumnsFilled(const Reference<css::text::XText> &body, const Reference<css::text::XTextRange> &cut)
{
    const auto at = body->createTextCursorByRange(cut);
    Reference<css::text::XTextSection> section;
    Reference<css::beans::XPropertySet>(at, UNO_QUERY_THROW)->getPropertyValue("TextSection") >>= section;
    if (!section.is())
        return;
    // Only a section the kept text ends in: the cut is not its start.
    Reference<css::text::XTextRangeCompare> compare(body, UNO_QUERY_THROW);
    if (compare->compareRegionStarts(section->getAnchor(), cut) == 0)
        return;
    Reference<css::beans::XPropertySet> props(section, UNO_QUERY_THROW);
    Reference<css::text::XTextColumns> columns;
    props->getPropertyValue("TextColumns") >>= columns;
    if (columns.is() && columns->getColumnCount() > 1)
        props->setPropertyValue("DontBalanceTextColumns", css::uno::Any(true));
}

// Whether a span runs from a paragraph's start to the start of an empty
// paragraph that is not the last of the text.
bool opensEmptyParagraph(const Reference<css::text::XText> &body, const Reference<css::text::XTextCursor> &span)
{
    Reference<css::text::XTextRangeCompare> compare(body, UNO_QUERY_THROW);
    if (compare->compareRegionStarts(span->getStart(), span->getEnd()) == 0 || compare->compareRegionEnds(span->getEnd(), body->getEnd()) == 0)
        return false;
    Reference<css::text::XParagraphCursor> from(body->createTextCursorByRange(span->getStart()), UNO_QUERY_THROW);
    Reference<css::text::XParagraphCursor> to(body->createTextCursorByRange(span->getEnd()), UNO_QUERY_THROW);
    return from->isStartOfParagraph() && to->isStartOfParagraph() && to->isEndOfParagraph();
}

// An empty paragraph's style and what it sets of its own.
struct ParagraphLook
{
    rtl::OUString style;
    std::vector<rtl::OUString> names;
    std::vector<css::uno::Any> values; // void: not its own
};

Reference<css::beans::XPropertySet> paragraphAt(const Reference<css::text::XText> &body, const Reference<css::text::XTextRange> &place)
{
    const auto inner = Reference<css::container::XEnumerationAccess>(body->createTextCursorByRange(place), UNO_QUERY_THROW)->createEnumeration();
    if (!inner->hasMoreElements())
        throw css::uno::RuntimeException(toOU(QStringLiteral("找不到分割处的段落")));
    return Reference<css::beans::XPropertySet>(inner->nextElement(), UNO_QUERY_THROW);
}

// What stands in an empty paragraph for a moment.
rtl::OUString heldMark()
{
    return rtl::OUString("x");
}

// What a paragraph keeps of its own however the text before it goes: the
// page it opens and its list are set apart.
bool keptWithPage(const rtl::OUString &name)
{
    return name == "PageDescName" || name == "PageNumberOffset" || name == "BreakType" || name == "ParaStyleName"
        || name == "ListId" || name == "ParaIsNumberingRestart" || name == "NumberingStartValue";
}

ParagraphLook lookOf(const Reference<css::text::XText> &body, const Reference<css::text::XTextRange> &place)
{
    const auto paragraph = paragraphAt(body, place);
    Reference<css::beans::XPropertyState> states(paragraph, UNO_QUERY_THROW);
    ParagraphLook look;
    paragraph->getPropertyValue("ParaStyleName") >>= look.style;
    for (const auto &property : paragraph->getPropertySetInfo()->getProperties()) {
        if ((property.Attributes & css::beans::PropertyAttribute::READONLY) || keptWithPage(property.Name))
            continue;
        try {
            const bool own = states->getPropertyState(property.Name) == css::beans::PropertyState_DIRECT_VALUE;
            look.values.push_back(own ? paragraph->getPropertyValue(property.Name) : css::uno::Any());
            look.names.push_back(property.Name);
        } catch (const css::uno::RuntimeException &) {
            throw;
        } catch (const css::uno::Exception &) {
            // a property this paragraph cannot tell
        }
    }
    return look;
}

void putLook(const Reference<css::text::XText> &body, const Reference<css::text::XTextRange> &place, const ParagraphLook &look)
{
    const auto paragraph = paragraphAt(body, place);
    Reference<css::beans::XPropertyState> states(paragraph, UNO_QUERY_THROW);
    if (!look.style.isEmpty())
        paragraph->setPropertyValue("ParaStyleName", css::uno::Any(look.style));
    for (size_t i = 0; i < look.names.size(); ++i) {
        try {
            if (look.values[i].hasValue())
                paragraph->setPropertyValue(look.names[i], look.values[i]);
            else if (states->getPropertyState(look.names[i]) == css::beans::PropertyState_DIRECT_VALUE)
                states->setPropertyToDefault(look.names[i]);
        } catch (const css::uno::RuntimeException &) {
            throw;
        } catch (const css::uno::Exception &) {
            // a property the office will not set here
        }
    }
}

} // namespace

bool WordRange::deleteText()
{
    if (!d || !d->start.is() || !d->end.is())
        return false;
    return d->session->call([&] {
        const auto body = d->doc->getText();
        std::optional<std::map<rtl::OUString, WordInnerTable>> inner;
        const auto places = [&] {
            const WordInnerTablesRead reading(inner);
            return std::make_pair(placeOf(body, d->start), placeOf(body, d->end));
        }();
        const BodyPlace from = places.first;
        const BodyPlace to = places.second;
        if (!from.table.is() && !to.table.is()) {
            keepColumnsFilled(body, d->start);
            const auto span = body->createTextCursorByRange(d->start);
            span->gotoRange(d->end, true);
            // Deleting whole paragraphs up to an empty one, the office gives
            // what is left the first paragraph's formatting: the empty one's
            // goes back on it.
            const ParagraphLook look = opensEmptyParagraph(body, span) ? lookOf(body, d->end) : ParagraphLook();
            span->setString(rtl::OUString());
            if (!look.names.empty()) {
                // What the first paragraph's text had on it stays on the
                // empty mark, and the saved file would show it there: it
                // goes with a character put in for a moment.
                const auto mark = body->createTextCursorByRange(span->getStart());
                body->insertString(Reference<css::text::XTextRange>(mark, UNO_QUERY_THROW), heldMark(), false);
                Reference<css::text::XParagraphCursor>(mark, UNO_QUERY_THROW)->gotoStartOfParagraph(false);
                mark->goRight(1, true);
                if (mark->getString() != heldMark())
                    throw css::uno::RuntimeException(toOU(QStringLiteral("办公软件删除分割处之前的文字时出错")));
                Reference<css::beans::XMultiPropertyStates>(mark, UNO_QUERY_THROW)->setAllPropertiesToDefault();
                mark->setString(rtl::OUString());
                putLook(body, mark->getStart(), look);
                // The place the cut ended at went with the character.
                span->gotoRange(mark->getStart(), false);
                if (d->endPlace)
                    d->endPlace->anchor = span->getStart();
                d->end = span->getStart();
            }
            if (compare(body, span->getStart(), body->getEnd())) {
                span->gotoEnd(false);
            }
            d->cursor->gotoRange(span->getStart(), false);
            // What is left of pages deleted to the end after a table is the
            // paragraph that must follow it: it must not make a page.
            Reference<css::text::XParagraphCursor> left(body->createTextCursorByRange(span->getStart()), UNO_QUERY_THROW);
            if (left->isStartOfParagraph() && left->isEndOfParagraph() && compare(body, span->getStart(), body->getEnd())) {
                const auto elements = wordTextElements(body);
                if (elements.size() >= 2 && elements[elements.size() - 2].table)
                    makeInconspicuous(span->getStart());
            }
            return;
        }
        // The pages after the cut show the heading rows that the table
        // repeats on every page it runs on to: they stay as the table's own
        // first rows, and only the rows below them before the cut go. How
        // the part lays them out is checked once it is saved.
        const sal_Int32 heading = to.table.is() ? repeatedWordRows(to.table) : 0;
        const bool sameTable = from.table.is() && to.table.is() && from.tableName == to.tableName;
        const bool keepsHeading = heading > 0 && to.row >= heading;
        if (keepsHeading && sameTable && from.row > 0 && from.row < heading)
            throw css::uno::RuntimeException(toOU(QStringLiteral("分割处在每页重复标题行的表格之中，无法在此分割")));
        if (sameTable) {
            const sal_Int32 first = keepsHeading ? std::max(from.row, heading) : from.row;
            removeRows(body, from.table, first, to.row - first, inner);
            return;
        }
        const auto elements = wordTextElements(body);
        Reference<css::text::XTextRange> bodyFrom = d->start;
        Reference<css::text::XTextRange> bodyTo = d->end;
        size_t fromIndex = 0;
        size_t toIndex = 0;
        // Tables that follow the first one, or come right before the last,
        // with no paragraph between go whole: they stand on the pages
        // deleted.
        std::vector<Reference<css::text::XTextContent>> between;
        if (from.table.is()) {
            fromIndex = indexOf(elements, from.tableName);
            size_t next = fromIndex + 1;
            while (next < elements.size() && elements[next].table
                   && !(to.table.is() && elements[next].name == to.tableName))
                between.emplace_back(elements[next++].element, UNO_QUERY_THROW);
            bodyFrom = paragraphBeside(elements, next - 1, 1);
        }
        if (to.table.is()) {
            toIndex = indexOf(elements, to.tableName);
            const size_t firstFree = from.table.is() ? fromIndex + between.size() + 1 : 0;
            size_t before = toIndex;
            while (before > firstFree && elements[before - 1].table)
                between.emplace_back(elements[--before].element, UNO_QUERY_THROW);
            bodyTo = paragraphBeside(elements, before, -1);
            if (bodyTo.is())
                bodyTo = bodyTo->getEnd();
        }
        if (from.table.is() && to.table.is() && toIndex < fromIndex)
            throw css::uno::RuntimeException(toOU(QStringLiteral("要删除的页在文档中的次序与页序不同")));
        const bool adjacentTables = from.table.is() && to.table.is() && toIndex == fromIndex + 1 + between.size();
        if (!adjacentTables && (!bodyFrom.is() || !bodyTo.is()))
            throw css::uno::RuntimeException(toOU(QStringLiteral("分割处前后的两个表格之间没有段落，无法在此分割")));
        if (to.table.is())
            removeRows(body, to.table, keepsHeading ? heading : 0, to.row - (keepsHeading ? heading : 0), inner);
        for (const auto &table : between)
            body->removeTextContent(table);
        Reference<css::text::XTextCursor> span;
        if (!adjacentTables) {
            span = body->createTextCursorByRange(bodyFrom);
            span->gotoRange(bodyTo, true);
            span->setString(rtl::OUString());
        }
        if (from.table.is()) {
            const bool whole = from.row == 0;
            removeRows(body, from.table, from.row, SAL_MAX_INT32, inner);
            // A paragraph between two tables keeps them apart; with the first
            // one gone it is what is left of the pages deleted.
            if (whole && to.table.is() && span.is())
                bodyFrom = span->getStart();
            else if (!to.table.is() && span.is())
                bodyFrom = span->getStart();
        }
        if (to.table.is() && span.is()) {
            // What is left of the deleted paragraphs before the table's kept
            // rows is an empty paragraph of no page; its page style, if any,
            // goes to the table, which now opens the page.
            const auto left = body->createTextCursorByRange(span->getStart());
            Reference<css::text::XParagraphCursor> paragraph(left, UNO_QUERY_THROW);
            const bool keepsSeparation = from.table.is() && from.row > 0;
            if (!keepsSeparation && paragraph->isStartOfParagraph() && paragraph->isEndOfParagraph()) {
                const auto inner = Reference<css::container::XEnumerationAccess>(left, UNO_QUERY_THROW)->createEnumeration();
                if (inner->hasMoreElements()) {
                    Reference<css::beans::XPropertySet> emptyParagraph(inner->nextElement(), UNO_QUERY_THROW);
                    rtl::OUString pageStyle;
                    emptyParagraph->getPropertyValue("PageDescName") >>= pageStyle;
                    if (!pageStyle.isEmpty())
                        Reference<css::beans::XPropertySet>(to.table, UNO_QUERY_THROW)->setPropertyValue("PageDescName", css::uno::Any(pageStyle));
                    Reference<css::lang::XComponent>(emptyParagraph, UNO_QUERY_THROW)->dispose();
                }
            }
            return;
        }
        if (from.table.is() && !to.table.is() && bodyFrom.is() && compare(body, bodyFrom, body->getEnd()))
            makeInconspicuous(bodyFrom);
        if (bodyFrom.is())
            d->cursor->gotoRange(bodyFrom->getStart(), false);
    });
}
