#include "office/wordinsertion.h"

#include "office/officeobjects_p.h"
#include "office/unoconvert.h"
#include "office/wordselection.h"
#include "util/sourcefile.h"

#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/beans/XPropertyState.hpp>
#include <com/sun/star/container/XEnumeration.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/document/XDocumentInsertable.hpp>
#include <com/sun/star/document/XUndoManager.hpp>
#include <com/sun/star/document/XUndoManagerSupplier.hpp>
#include <com/sun/star/lang/XComponent.hpp>
#include <com/sun/star/style/BreakType.hpp>
#include <com/sun/star/text/ControlCharacter.hpp>
#include <com/sun/star/text/XParagraphCursor.hpp>
#include <com/sun/star/text/XText.hpp>
#include <com/sun/star/text/XTextCursor.hpp>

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

WordInsertion::WordInsertion(const WordSelection &selection)
    : d(OfficeObjects::data(selection))
{
}

bool WordInsertion::insertFile(const QString &fileName, const QString &password)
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
