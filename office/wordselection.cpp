#include "office/wordselection.h"

#include "office/officeobjects_p.h"
#include "office/unoconvert.h"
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

// Ends the paragraph at the place and leaves the cursor in a new empty one
// of the plain kind, so that what is inserted next starts a paragraph of its
// own and takes no page break or page style from the one before.
void startEmptyParagraph(const css::uno::Reference<css::text::XText> &text,
                         const css::uno::Reference<css::text::XTextCursor> &at)
{
    text->insertControlCharacter(css::uno::Reference<css::text::XTextRange>(at.get()),
                                 css::text::ControlCharacter::PARAGRAPH_BREAK, false);
    at->collapseToEnd();
    try {
        css::uno::Reference<css::beans::XPropertySet> props(at, css::uno::UNO_QUERY_THROW);
        props->setPropertyValue("ParaStyleName", css::uno::Any(rtl::OUString("Standard")));
        props->setPropertyValue("BreakType", css::uno::Any(css::style::BreakType_NONE));
        css::uno::Reference<css::beans::XPropertyState>(at, css::uno::UNO_QUERY_THROW)->setPropertyToDefault("PageDescName");
    } catch (const css::uno::RuntimeException &) {
        throw;
    } catch (const css::uno::Exception &) {
        // a paragraph that keeps its neighbour's look is still a paragraph of its own
    }
}

} // namespace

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
    if (!d)
        return false;
    const QString problem = SourceFile::problemWith(fileName);
    if (!problem.isEmpty()) {
        d->session->setLastError(problem);
        return false;
    }
    // An encrypted file must open with its password; and the office skips
    // the content of encrypted files it cannot open on insertion without a
    // word, so the text has to be seen to grow.
    const auto sourceText = [&](bool *hasText) {
        const auto source = loadDocument(*d->session, fromOU(fileUrl(fileName)), password, OfficeKind::Writer, true);
        if (!source.is())
            return false;
        d->session->call([&] {
            css::uno::Reference<css::text::XTextDocument> doc(source, css::uno::UNO_QUERY_THROW);
            *hasText = !doc->getText()->getString().isEmpty();
        });
        d->session->closeAndForget(source);
        return true;
    };
    bool sourceHasText = false;
    if (!password.isEmpty() && !sourceText(&sourceHasText))
        return false;
    bool grew = true;
    // The insertion runs as one step of the document's undo, so a failed one
    // can be taken back whole: no stray paragraph, no half of a file, no
    // paragraph fused with the next file's first one.
    css::uno::Reference<css::document::XUndoManager> undo;
    rtl::OUString textBefore;
    bool inStep = false;
    const bool ok = d->session->call([&] {
        undo = css::uno::Reference<css::document::XUndoManagerSupplier>(d->doc, css::uno::UNO_QUERY_THROW)->getUndoManager();
        const auto text = d->cursor->getText();
        textBefore = text->getString();
        undo->clear();
        undo->enterUndoContext(rtl::OUString("InsertFile"));
        inStep = true;
        const auto at = text->createTextCursorByRange(d->cursor->getEnd());
        css::uno::Reference<css::text::XParagraphCursor> paragraph(at, css::uno::UNO_QUERY_THROW);
        // Some formats leave the insertion point at the end of their last
        // paragraph, and the office's own formats join their first paragraph
        // to the one they are inserted into: the next file gets a paragraph
        // of its own, as in Word.
        if (paragraph->isEndOfParagraph() && !paragraph->isStartOfParagraph())
            startEmptyParagraph(text, at);
        const sal_Int32 before = text->getString().getLength();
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
        grew = text->getString().getLength() > before;
        d->cursor->gotoRange(at->getEnd(), false);
        if (emptyParagraph)
            removeEmptyParagraphAfter(text, previous);
        inStep = false;
        undo->leaveUndoContext();
    });
    const auto takeBack = [&] {
        const QString reason = d->session->lastError();
        const bool restored = d->session->call([&] {
            if (!undo.is())
                return;
            if (inStep)
                undo->leaveUndoContext();
            while (undo->isUndoPossible())
                undo->undo();
            const auto text = d->cursor->getText();
            d->cursor->gotoRange(text->getEnd(), false);
            if (text->getString() != textBefore)
                throw css::uno::RuntimeException("the document could not be put back as it was before the insertion");
        });
        d->session->setLastError(restored ? reason : reason + QStringLiteral("; ") + d->session->lastError());
    };
    if (!ok && d->session->alive()) {
        takeBack();
        return false;
    }
    // Nothing came in: right only for a file that opens and holds no text.
    if (ok && !grew) {
        const bool opened = !password.isEmpty() || sourceText(&sourceHasText);
        if (opened && !sourceHasText)
            grew = true;
    }
    if (ok && !grew) {
        d->session->setLastError(QStringLiteral("the office cannot insert this file: ") + fileName);
        takeBack();
        return false;
    }
    if (ok)
        d->session->call([&] { undo->clear(); });
    return ok;
}
