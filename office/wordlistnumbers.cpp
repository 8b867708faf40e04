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
#include <com/sun/star/style/NumberingType.hpp>
#include <com/sun/star/text/XParagraphCursor.hpp>
#include <com/sun/star/text/XText.hpp>
#include <com/sun/star/text/XTextCursor.hpp>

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

// The number an arabic-numbered paragraph shows at its level, read from its
// label; 0 when it shows none that can be read.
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
    if (type != css::style::NumberingType::ARABIC)
        return 0;
    QString text = fromOU(label);
    const QString tail = fromOU(suffix);
    if (!tail.isEmpty() && text.endsWith(tail))
        text.chop(tail.size());
    int start = text.size();
    while (start > 0 && text.at(start - 1).isDigit())
        --start;
    bool ok = false;
    const int number = text.mid(start).toInt(&ok);
    return ok && number > 0 && number < 32768 ? static_cast<sal_Int16>(number) : 0;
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
        std::vector<rtl::OUString> seen;
        bool first = true;
        while (elements->hasMoreElements()) {
            const css::uno::Reference<css::uno::XInterface> element(elements->nextElement(), css::uno::UNO_QUERY);
            const bool continued = first && midParagraph;
            first = false;
            const rtl::OUString label = wordListLabel(element);
            if (label.isEmpty())
                continue;
            css::uno::Reference<css::beans::XPropertySet> paragraph(element, css::uno::UNO_QUERY_THROW);
            if (continued) {
                // The rest of an item whose start is cut away shows no
                // number of its own.
                m->marks.push_back({paragraph, 0});
                continue;
            }
            rtl::OUString list;
            paragraph->getPropertyValue("ListId") >>= list;
            if (std::find(seen.begin(), seen.end(), list) != seen.end())
                continue;
            seen.push_back(list);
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
    for (const auto &mark : m->marks) {
        // A paragraph that went with a cut refuses; the others still count.
        d->session->call([&] {
            if (mark.number == 0) {
                mark.paragraph->setPropertyValue("NumberingIsNumber", css::uno::Any(false));
                return;
            }
            mark.paragraph->setPropertyValue("ParaIsNumberingRestart", css::uno::Any(true));
            mark.paragraph->setPropertyValue("NumberingStartValue", css::uno::Any(mark.number));
        });
        if (!d->session->alive())
            return false;
    }
    d->session->setLastError(QString());
    return true;
}
