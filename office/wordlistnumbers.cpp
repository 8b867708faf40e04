#include "office/wordlistnumbers.h"

#include "office/officeobjects_p.h"
#include "office/unoconvert.h"
#include "office/wordrange.h"
#include "office/wordselection.h"

#include <QString>

#include <algorithm>
#include <utility>
#include <vector>

#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/container/XEnumeration.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/container/XIndexReplace.hpp>
#include <com/sun/star/container/XNameAccess.hpp>
#include <com/sun/star/style/NumberingType.hpp>
#include <com/sun/star/style/XStyleFamiliesSupplier.hpp>
#include <com/sun/star/text/XParagraphCursor.hpp>
#include <com/sun/star/text/XText.hpp>
#include <com/sun/star/text/XTextCursor.hpp>
#include <com/sun/star/text/XTextDocument.hpp>
#include <com/sun/star/text/XTextRangeCompare.hpp>
#include <com/sun/star/text/XTextTable.hpp>
#include <com/sun/star/beans/XPropertySetInfo.hpp>

struct WordListNumbersData
{
    struct Mark
    {
        css::uno::Reference<css::beans::XPropertySet> paragraph;
        sal_Int16 number = 1; // 0: the paragraph goes on without a number
    };
    std::vector<Mark> marks;
};

bool WordListNumbers::isEmpty() const
{
    return !m || m->marks.empty();
}

namespace {

// The number a paragraph numbered in digits, roman numerals or a letter
// shows at its level, read from its label; 0 when it shows none that can be
// read.
sal_Int16 shownNumber(const css::uno::Reference<css::beans::XPropertySet> &paragraph, const rtl::OUString &label)
{
    sal_Int16 level = 0;
    css::uno::Reference<css::container::XIndexAccess> rules;
    paragraph->getPropertyValue("NumberingLevel") >>= level;
    paragraph->getPropertyValue("NumberingRules") >>= rules;
    if (!rules.is() || level < 0 || level >= rules->getCount())
        return 0;
    css::uno::Sequence<css::beans::PropertyValue> format;
    rules->getByIndex(level) >>= format;
    sal_Int16 type = -1;
    rtl::OUString suffix;
    for (const auto &value : std::as_const(format)) {
        if (value.Name == "NumberingType")
            value.Value >>= type;
        else if (value.Name == "Suffix")
            value.Value >>= suffix;
    }
    namespace Type = css::style::NumberingType;
    const bool roman = type == Type::ROMAN_UPPER || type == Type::ROMAN_LOWER;
    const bool letter = type == Type::CHARS_UPPER_LETTER || type == Type::CHARS_LOWER_LETTER
                        || type == Type::CHARS_UPPER_LETTER_N || type == Type::CHARS_LOWER_LETTER_N;
    if (type != Type::ARABIC && !roman && !letter)
        return 0;
    QString text = fromOU(label);
    const QString tail = fromOU(suffix);
    if (!tail.isEmpty() && text.endsWith(tail))
        text.chop(tail.size());
    const QString romanDigits = QStringLiteral("ivxlcdm");
    const auto belongs = [&](QChar c) {
        if (roman)
            return romanDigits.contains(c.toLower());
        return letter ? c.isLetter() : c.isDigit();
    };
    int start = text.size();
    while (start > 0 && belongs(text.at(start - 1)))
        --start;
    const QString shown = text.mid(start).toLower();
    int number = 0;
    if (roman) {
        const int values[] = {1, 5, 10, 50, 100, 500, 1000};
        for (int i = 0; i < shown.size(); ++i) {
            const int value = values[romanDigits.indexOf(shown.at(i))];
            const int next = i + 1 < shown.size() ? values[romanDigits.indexOf(shown.at(i + 1))] : 0;
            number += value < next ? -value : value;
        }
    } else if (letter) {
        // One letter only: past z the ways of counting differ.
        number = shown.size() == 1 && shown.at(0) >= QLatin1Char('a') && shown.at(0) <= QLatin1Char('z') ? shown.at(0).unicode() - 'a' + 1 : 0;
    } else {
        number = shown.toInt();
    }
    return number > 0 && number < 32768 ? static_cast<sal_Int16>(number) : 0;
}

// Whether a list paragraph shows a label of any kind at its level: a
// number, or a bullet or picture, whose label string is empty.
bool showsLabel(const css::uno::Reference<css::beans::XPropertySet> &paragraph)
{
    return wordListLabelType(paragraph) != css::style::NumberingType::NUMBER_NONE;
}

// The numbered paragraphs of a text in order, those of its tables
// included: each with its list style and list.
struct ListParagraph
{
    css::uno::Reference<css::beans::XPropertySet> paragraph;
    rtl::OUString style;
    rtl::OUString list;
};

void listParagraphsOf(const css::uno::Reference<css::text::XText> &text, std::vector<ListParagraph> &out)
{
    const auto elements = css::uno::Reference<css::container::XEnumerationAccess>(text, css::uno::UNO_QUERY_THROW)->createEnumeration();
    while (elements->hasMoreElements()) {
        const css::uno::Any element = elements->nextElement();
        css::uno::Reference<css::text::XTextTable> table(element, css::uno::UNO_QUERY);
        if (table.is()) {
            for (const auto &cell : table->getCellNames())
                listParagraphsOf(css::uno::Reference<css::text::XText>(table->getCellByName(cell), css::uno::UNO_QUERY_THROW), out);
            continue;
        }
        css::uno::Reference<css::beans::XPropertySet> paragraph(element, css::uno::UNO_QUERY);
        if (!paragraph.is() || !paragraph->getPropertySetInfo()->hasPropertyByName("NumberingStyleName"))
            continue;
        ListParagraph item{paragraph, {}, {}};
        bool numbered = false;
        paragraph->getPropertyValue("NumberingStyleName") >>= item.style;
        paragraph->getPropertyValue("NumberingIsNumber") >>= numbered;
        // The rest of an item cut in two counts for nothing.
        if (item.style.isEmpty() || !numbered)
            continue;
        paragraph->getPropertyValue("ListId") >>= item.list;
        out.push_back(item);
    }
}

// Whether two paragraphs of the body are one: a paragraph read through a
// part of the text is another object than the same one read whole.
bool sameParagraph(const css::uno::Reference<css::text::XTextDocument> &doc, const css::uno::Reference<css::beans::XPropertySet> &a,
                   const css::uno::Reference<css::beans::XPropertySet> &b)
{
    if (a == b)
        return true;
    try {
        css::uno::Reference<css::text::XTextRange> first(a, css::uno::UNO_QUERY_THROW);
        css::uno::Reference<css::text::XTextRange> second(b, css::uno::UNO_QUERY_THROW);
        return css::uno::Reference<css::text::XTextRangeCompare>(doc->getText(), css::uno::UNO_QUERY_THROW)->compareRegionStarts(first, second) == 0;
    } catch (const css::uno::RuntimeException &) {
        throw;
    } catch (const css::uno::Exception &) {
        return false; // one of them is not in the body (a table's cell)
    }
}

// Makes the list of a paragraph count from the number at the top level of
// its list style, where that style is the list's alone and the paragraph is
// its first item: a paragraph that starts its list again is written to a
// .doc as a list of its own, and the items after it would count from 1
// again. False where that does not hold.
bool startListStyleAt(const css::uno::Reference<css::text::XTextDocument> &doc, const std::vector<ListParagraph> &all,
                      const css::uno::Reference<css::beans::XPropertySet> &paragraph, sal_Int16 number)
{
    sal_Int16 level = -1;
    rtl::OUString style;
    rtl::OUString list;
    paragraph->getPropertyValue("NumberingLevel") >>= level;
    paragraph->getPropertyValue("NumberingStyleName") >>= style;
    paragraph->getPropertyValue("ListId") >>= list;
    if (level != 0 || style.isEmpty())
        return false;
    bool first = true;
    for (const ListParagraph &item : all) {
        if (item.style != style)
            continue;
        if (item.list != list || (first && !sameParagraph(doc, item.paragraph, paragraph)))
            return false;
        first = false;
    }
    const auto families = css::uno::Reference<css::style::XStyleFamiliesSupplier>(doc, css::uno::UNO_QUERY_THROW)->getStyleFamilies();
    css::uno::Reference<css::container::XNameAccess> styles(families->getByName("NumberingStyles"), css::uno::UNO_QUERY_THROW);
    if (first || !styles->hasByName(style))
        return false;
    css::uno::Reference<css::beans::XPropertySet> listStyle(styles->getByName(style), css::uno::UNO_QUERY_THROW);
    css::uno::Reference<css::container::XIndexReplace> rules;
    listStyle->getPropertyValue("NumberingRules") >>= rules;
    if (!rules.is() || rules->getCount() < 1)
        return false;
    css::uno::Sequence<css::beans::PropertyValue> format;
    rules->getByIndex(0) >>= format;
    bool set = false;
    auto *values = format.getArray();
    for (sal_Int32 i = 0; i < format.getLength(); ++i) {
        if (values[i].Name == "StartWith") {
            values[i].Value <<= number;
            set = true;
        }
    }
    if (!set)
        return false;
    rules->replaceByIndex(0, css::uno::Any(format));
    listStyle->setPropertyValue("NumberingRules", css::uno::Any(rules));
    return true;
}

// Whether a paragraph that opens its list shows the number anyway: its
// level starts there. A paragraph needlessly made to start its list again
// is written to a .doc as a list of its own.
bool countsTo(const css::uno::Reference<css::text::XTextDocument> &doc, const std::vector<ListParagraph> &all,
              const css::uno::Reference<css::beans::XPropertySet> &paragraph, sal_Int16 number)
{
    sal_Int16 level = -1;
    rtl::OUString list;
    css::uno::Reference<css::container::XIndexAccess> rules;
    paragraph->getPropertyValue("NumberingLevel") >>= level;
    paragraph->getPropertyValue("ListId") >>= list;
    paragraph->getPropertyValue("NumberingRules") >>= rules;
    if (!rules.is() || level < 0 || level >= rules->getCount())
        return false;
    css::uno::Sequence<css::beans::PropertyValue> format;
    rules->getByIndex(level) >>= format;
    sal_Int16 start = -1;
    for (const auto &value : std::as_const(format)) {
        if (value.Name == "StartWith")
            value.Value >>= start;
    }
    if (start != number)
        return false;
    for (const ListParagraph &item : all) {
        if (item.list == list)
            return sameParagraph(doc, item.paragraph, paragraph);
    }
    return false;
}

} // namespace

bool WordListNumbers::note(const WordSelection &selection, const WordPosition &from, const WordPosition &to)
{
    const auto d = OfficeObjects::data(selection);
    const auto start = OfficeObjects::data(from);
    const auto end = OfficeObjects::data(to);
    if (!d || !start || !start->anchor.is())
        return false;
    if (!m)
        m = std::make_shared<WordListNumbersData>();
    return d->session->call([&] {
        const auto text = start->anchor->getText();
        const auto span = text->createTextCursorByRange(start->anchor);
        const bool midParagraph = !css::uno::Reference<css::text::XParagraphCursor>(span, css::uno::UNO_QUERY_THROW)->isStartOfParagraph();
        bool toEnd = !end || !end->anchor.is();
        if (!toEnd) {
            try {
                span->gotoRange(end->anchor, true);
            } catch (const css::uno::RuntimeException &) {
                // the end lies in another text (a table): look to the end;
                // what is noted past the run is cut away or noted right
                toEnd = true;
            }
        }
        if (toEnd)
            span->gotoEnd(true);
        css::uno::Reference<css::container::XEnumerationAccess> access(span, css::uno::UNO_QUERY_THROW);
        const auto elements = access->createEnumeration();
        std::vector<std::pair<rtl::OUString, sal_Int16>> seen; // each list and its top level so far
        bool first = true;
        while (elements->hasMoreElements()) {
            const css::uno::Reference<css::uno::XInterface> element(elements->nextElement(), css::uno::UNO_QUERY);
            const bool continued = first && midParagraph;
            first = false;
            const rtl::OUString label = wordListLabel(element);
            if (continued) {
                // The rest of an item whose start is cut away shows no
                // number or bullet of its own.
                css::uno::Reference<css::beans::XPropertySet> rest(element, css::uno::UNO_QUERY);
                if (rest.is() && (!label.isEmpty() || showsLabel(rest)))
                    m->marks.push_back({rest, 0});
                continue;
            }
            if (label.isEmpty())
                continue;
            css::uno::Reference<css::beans::XPropertySet> paragraph(element, css::uno::UNO_QUERY_THROW);
            rtl::OUString list;
            sal_Int16 level = 0;
            paragraph->getPropertyValue("ListId") >>= list;
            paragraph->getPropertyValue("NumberingLevel") >>= level;
            // A list's first item, and each item of a level above all
            // before it (whose own parent item went with the cut), counts
            // from the number it showed; the items after them count on.
            const auto top = std::find_if(seen.begin(), seen.end(), [&](const auto &s) { return s.first == list; });
            if (top != seen.end() && level >= top->second)
                continue;
            if (top != seen.end())
                top->second = level;
            else
                seen.emplace_back(list, level);
            const sal_Int16 number = shownNumber(paragraph, label);
            if (number > 0)
                m->marks.push_back({paragraph, number});
        }
    });
}

bool WordListNumbers::restore(const WordSelection &selection) const
{
    const auto d = OfficeObjects::data(selection);
    if (!d)
        return false;
    if (!m)
        return true;
    // The rests of items first: they count for nothing in the lists read
    // once below.
    for (const auto &mark : m->marks) {
        if (mark.number != 0)
            continue;
        // A paragraph that went with a cut refuses; the others still count.
        d->session->call([&] { mark.paragraph->setPropertyValue("NumberingIsNumber", css::uno::Any(false)); });
        if (!d->session->alive())
            return false;
    }
    std::vector<ListParagraph> all;
    bool read = false;
    for (const auto &mark : m->marks) {
        if (mark.number == 0)
            continue;
        d->session->call([&] {
            if (!read) {
                all.clear();
                listParagraphsOf(d->doc->getText(), all);
                read = true;
            }
            if (countsTo(d->doc, all, mark.paragraph, mark.number) || startListStyleAt(d->doc, all, mark.paragraph, mark.number))
                return;
            mark.paragraph->setPropertyValue("ParaIsNumberingRestart", css::uno::Any(true));
            mark.paragraph->setPropertyValue("NumberingStartValue", css::uno::Any(mark.number));
        });
        if (!d->session->alive())
            return false;
    }
    d->session->setLastError(QString());
    return true;
}
