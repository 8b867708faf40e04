#include "office/wordselection.h"

#include "office/officeobjects_p.h"
#include "office/unoconvert.h"
#include "office/wordrange.h"

#include <QFileInfo>

#include <com/sun/star/container/XEnumeration.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/document/XDocumentInsertable.hpp>
#include <com/sun/star/lang/XComponent.hpp>
#include <com/sun/star/text/XParagraphCursor.hpp>
#include <com/sun/star/text/XPageCursor.hpp>
#include <com/sun/star/text/XText.hpp>
#include <com/sun/star/text/XTextCursor.hpp>
#include <com/sun/star/text/XTextRangeCompare.hpp>

namespace {

// Removes the paragraph that follows the place (the text's first paragraph
// without one) when it is empty, as a whole, so no neighbour's attributes
// change.
void removeEmptyParagraphAfter(const css::uno::Reference<css::text::XText> &text,
                               const css::uno::Reference<css::text::XTextRange> &place)
{
    try {
        css::uno::Reference<css::text::XTextCursor> cursor;
        if (place.is()) {
            cursor = text->createTextCursorByRange(place);
            css::uno::Reference<css::text::XParagraphCursor>(cursor, css::uno::UNO_QUERY_THROW)->gotoNextParagraph(false);
        } else {
            cursor = text->createTextCursor();
            cursor->gotoStart(false);
        }
        css::uno::Reference<css::text::XParagraphCursor> paragraph(cursor, css::uno::UNO_QUERY_THROW);
        if (!paragraph->isStartOfParagraph() || !paragraph->isEndOfParagraph())
            return;
        css::uno::Reference<css::container::XEnumerationAccess> access(cursor, css::uno::UNO_QUERY_THROW);
        const auto paragraphs = access->createEnumeration();
        if (!paragraphs->hasMoreElements())
            return;
        css::uno::Reference<css::lang::XComponent> empty(paragraphs->nextElement(), css::uno::UNO_QUERY_THROW);
        empty->dispose();
    } catch (const css::uno::RuntimeException &) {
        throw;
    } catch (const css::uno::Exception &) {
        // the file is in; a stray empty paragraph is no failure
    }
}

} // namespace

WordSelection::WordSelection() = default;

bool WordSelection::isNull() const
{
    return !d;
}

void WordSelection::clear()
{
    d.reset();
}

int WordSelection::information(int type) const
{
    if (!d || type != wdNumberOfPagesInDocument)
        return -1;
    int pages = -1;
    d->session->call([&] {
        const auto start = d->cursor->getStart();
        const auto end = d->cursor->getEnd();
        css::uno::Reference<css::text::XPageCursor> pager(d->cursor, css::uno::UNO_QUERY_THROW);
        pager->jumpToLastPage();
        pages = pager->getPage();
        d->cursor->gotoRange(start, false);
        d->cursor->gotoRange(end, true);
    });
    return pages;
}

bool WordSelection::goTo(int what, int which, int count)
{
    if (!d || what != wdGoToPage || which != wdGoToAbsolute || count < 1)
        return false;
    bool found = false;
    d->session->call([&] {
        css::uno::Reference<css::text::XPageCursor> pager(d->cursor, css::uno::UNO_QUERY_THROW);
        if (!pager->jumpToPage(static_cast<sal_Int16>(count)) || pager->getPage() != count)
            return;
        pager->jumpToStartOfPage();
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

bool WordSelection::insertBreak(int type)
{
    if (!d || type != wdSectionBreakContinuous)
        return false;
    return d->session->call([&] {
        const auto text = d->cursor->getText();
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
        at->gotoEnd(true);
        at->setString(rtl::OUString());
        d->cursor->gotoRange(at->getStart(), false);
    });
}

bool WordSelection::insertFile(const QString &fileName, const QString &password)
{
    if (!d)
        return false;
    if (!QFileInfo(fileName).isFile()) {
        d->session->setLastError(QStringLiteral("no such file: ") + fileName);
        return false;
    }
    // An encrypted file must open with its password; and the office skips
    // the content of some encrypted formats on insertion without a word, so
    // then the text has to be seen to grow.
    bool sourceHasText = false;
    if (!password.isEmpty()) {
        const auto source = loadDocument(*d->session, fromOU(fileUrl(fileName)), password, OfficeKind::Writer);
        if (!source.is())
            return false;
        d->session->call([&] {
            css::uno::Reference<css::text::XTextDocument> doc(source, css::uno::UNO_QUERY_THROW);
            sourceHasText = !doc->getText()->getString().isEmpty();
        });
        OfficeSession::closeDocument(source);
        d->session->dropDocument(source);
    }
    bool grew = true;
    const bool ok = d->session->call([&] {
        const auto text = d->cursor->getText();
        const sal_Int32 before = sourceHasText ? text->getString().getLength() : 0;
        const auto at = text->createTextCursorByRange(d->cursor->getEnd());
        css::uno::Reference<css::text::XParagraphCursor> paragraph(at, css::uno::UNO_QUERY_THROW);
        // The office splits the paragraph at the insertion point and puts the
        // file's paragraphs in between; the empty half before them is not
        // part of either document and goes again.
        const bool emptyParagraph = paragraph->isStartOfParagraph() && paragraph->isEndOfParagraph();
        css::uno::Reference<css::text::XTextRange> previous;
        if (emptyParagraph) {
            const auto probe = text->createTextCursorByRange(css::uno::Reference<css::text::XTextRange>(at.get()));
            if (probe->goLeft(1, false))
                previous = probe->getStart();
        }
        css::uno::Reference<css::document::XDocumentInsertable> insertable(at, css::uno::UNO_QUERY_THROW);
        insertable->insertDocumentFromURL(fileUrl(fileName), hiddenLoadArguments(password));
        d->cursor->gotoRange(at->getEnd(), false);
        if (emptyParagraph)
            removeEmptyParagraphAfter(text, previous);
        if (sourceHasText)
            grew = text->getString().getLength() > before;
    });
    if (ok && !grew)
        d->session->setLastError(QStringLiteral("the office cannot insert this encrypted file: ") + fileName);
    return ok && grew;
}
