#include "office/wordselection.h"

#include "office/officeobjects_p.h"
#include "office/unoconvert.h"
#include "office/wordinsertion.h"
#include "office/wordpagemodel.h"
#include "office/wordrange.h"
#include "util/sourcefile.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <utility>
#include <vector>

#include <rtl/ustrbuf.hxx>

#include <com/sun/star/awt/XToolkitExperimental.hpp>
#include <com/sun/star/awt/XWindowPeer.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/beans/XPropertySetInfo.hpp>
#include <com/sun/star/beans/UnknownPropertyException.hpp>
#include <com/sun/star/beans/XPropertyState.hpp>
#include <com/sun/star/container/XEnumeration.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/document/XDocumentInsertable.hpp>
#include <com/sun/star/document/XUndoManager.hpp>
#include <com/sun/star/document/XUndoManagerSupplier.hpp>
#include <com/sun/star/frame/XController.hpp>
#include <com/sun/star/frame/XFrame.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/lang/DisposedException.hpp>
#include <com/sun/star/lang/XComponent.hpp>
#include <com/sun/star/style/BreakType.hpp>
#include <com/sun/star/text/ControlCharacter.hpp>
#include <com/sun/star/text/XParagraphCursor.hpp>
#include <com/sun/star/text/XPageCursor.hpp>
#include <com/sun/star/text/XText.hpp>
#include <com/sun/star/text/XTextCursor.hpp>
#include <com/sun/star/text/XTextRangeCompare.hpp>
#include <com/sun/star/container/XNameAccess.hpp>
#include <com/sun/star/lang/XServiceInfo.hpp>
#include <com/sun/star/style/XStyleFamiliesSupplier.hpp>
#include <com/sun/star/text/XTextContent.hpp>
#include <com/sun/star/text/XTextField.hpp>
#include <com/sun/star/text/XTextTable.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/container/XNamed.hpp>
#include <com/sun/star/style/NumberingType.hpp>
#include <com/sun/star/style/CaseMap.hpp>
#include <com/sun/star/drawing/XDrawPageSupplier.hpp>
#include <com/sun/star/drawing/XShapeDescriptor.hpp>
#include <com/sun/star/text/TextContentAnchorType.hpp>

int WordSelection::information(int type) const
{
    if (!d || type != wdNumberOfPagesInDocument)
        return -1;
    return WordPageModel::of(*this).pageCount();
}

bool WordSelection::goTo(int what, int which, int count)
{
    if (!d || what != wdGoToPage || which != wdGoToAbsolute || count < 1)
        return false;
    bool found = false;
    d->session->call([&] {
        settleWordLayout(d->doc);
        if (!jumpToWordPage(d->cursor, count))
            return;
        d->cursor->collapseToStart();
        found = true;
    });
    return found;
}

bool WordSelection::select()
{
    return d && d->session->alive();
}

WordRange WordSelection::range() const
{
    if (!d)
        return WordRange();
    auto data = std::make_shared<WordRangeData>();
    const bool ok = d->session->call([&] {
        data->start = d->cursor->getStart();
        data->end = d->cursor->getEnd();
    });
    if (!ok)
        return WordRange();
    data->session = d->session;
    data->doc = d->doc;
    data->cursor = d->cursor;
    return OfficeObjects::make<WordRange>(data);
}

bool WordSelection::endKey(int unit, int extend)
{
    if (!d || unit != wdStory || (extend != wdExtend && extend != wdMove))
        return false;
    return d->session->call([&] { d->cursor->gotoEnd(extend == wdExtend); });
}

bool WordSelection::deleteText()
{
    if (!d)
        return false;
    return d->session->call([&] {
        const auto text = d->cursor->getText();
        const auto span = text->createTextCursorByRange(css::uno::Reference<css::text::XTextRange>(d->cursor.get()));
        span->setString(rtl::OUString());
        d->cursor->gotoRange(span->getStart(), false);
    });
}

namespace {

// Whether a paragraph begins a page by a break or a page style of its own.
bool beginsPage(const css::uno::Reference<css::beans::XPropertySet> &paragraph)
{
    css::style::BreakType breakType = css::style::BreakType_NONE;
    paragraph->getPropertyValue("BreakType") >>= breakType;
    rtl::OUString pageStyle;
    paragraph->getPropertyValue("PageDescName") >>= pageStyle;
    return breakType == css::style::BreakType_PAGE_BEFORE || breakType == css::style::BreakType_PAGE_BOTH || !pageStyle.isEmpty();
}

} // namespace

bool WordSelection::insertBreak(int type)
{
    if (!d || type != wdSectionBreakContinuous)
        return false;
    return d->session->call([&] {
        const auto text = d->cursor->getText();
        // Left in a table's cell (a cut that ends in a table), the point
        // closes no blank page of the body: nothing to do.
        if (!isWordBodyText(text))
            return;
        const auto at = text->createTextCursorByRange(d->cursor->getStart());
        css::uno::Reference<css::text::XParagraphCursor> paragraph(at, css::uno::UNO_QUERY_THROW);
        if (!paragraph->isStartOfParagraph() || !paragraph->isEndOfParagraph())
            return;
        css::uno::Reference<css::text::XTextRangeCompare> compare(text, css::uno::UNO_QUERY_THROW);
        // Only an empty paragraph closing the text stands for a blank page:
        // it goes into the paragraph before it.
        if (compare->compareRegionEnds(css::uno::Reference<css::text::XTextRange>(at.get()), text->getEnd()) != 0
            || compare->compareRegionStarts(css::uno::Reference<css::text::XTextRange>(at.get()), text->getStart()) == 0)
            return;
        if (!at->goLeft(1, false))
            return;
        // An empty paragraph before it that begins a page of its own (a
        // blank page kept) would be the one the office removes, and a cut
        // that ends at its start would lose its place: the last one stays,
        // with no break that would begin another page.
        if (css::uno::Reference<css::text::XParagraphCursor>(at, css::uno::UNO_QUERY_THROW)->isStartOfParagraph()
            && beginsPage(css::uno::Reference<css::beans::XPropertySet>(at, css::uno::UNO_QUERY_THROW))) {
            css::uno::Reference<css::beans::XPropertySet> last(text->createTextCursorByRange(text->getEnd()), css::uno::UNO_QUERY_THROW);
            clearWordPageStyle(last);
            last->setPropertyValue("BreakType", css::uno::Any(css::style::BreakType_NONE));
            return;
        }
        at->gotoEnd(true);
        // After a table the paragraph must stay (the text ends with one);
        // the step back then jumps over the table, which must not go.
        const auto spanned = css::uno::Reference<css::container::XEnumerationAccess>(at, css::uno::UNO_QUERY_THROW)->createEnumeration();
        while (spanned->hasMoreElements()) {
            if (css::uno::Reference<css::text::XTextTable>(spanned->nextElement(), css::uno::UNO_QUERY).is())
                return;
        }
        at->setString(rtl::OUString());
        d->cursor->gotoRange(at->getStart(), false);
    });
}

bool WordSelection::insertFile(const QString &fileName, const QString &password)
{
    return WordInsertion(*this).insertFile(fileName, password);
}
