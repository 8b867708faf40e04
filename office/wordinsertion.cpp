#include "office/wordinsertion.h"

#include "office/officeobjects_p.h"
#include "office/unoconvert.h"
#include "office/wordcontent.h"
#include "office/worddocument.h"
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
#include <com/sun/star/style/PageStyleLayout.hpp>
#include <com/sun/star/text/ControlCharacter.hpp>
#include <com/sun/star/text/XParagraphCursor.hpp>
#include <com/sun/star/text/XText.hpp>
#include <com/sun/star/text/XTextCursor.hpp>
#include <com/sun/star/text/XTextTable.hpp>
#include <com/sun/star/text/XTextContent.hpp>
#include <com/sun/star/text/XTextCopy.hpp>
#include <com/sun/star/text/XTextDocument.hpp>
#include <com/sun/star/text/XTextField.hpp>
#include <com/sun/star/text/XTextFieldsSupplier.hpp>
#include <com/sun/star/lang/XServiceInfo.hpp>
#include <com/sun/star/text/XRelativeTextContentInsert.hpp>
#include <com/sun/star/lang/XMultiServiceFactory.hpp>
#include <com/sun/star/text/XTextViewCursorSupplier.hpp>
#include <com/sun/star/document/XRedlinesSupplier.hpp>
#include <com/sun/star/container/XNameAccess.hpp>
#include <com/sun/star/container/XNamed.hpp>
#include <com/sun/star/style/XStyle.hpp>
#include <com/sun/star/style/XStyleFamiliesSupplier.hpp>
#include <com/sun/star/datatransfer/XTransferableSupplier.hpp>
#include <com/sun/star/frame/XController.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/drawing/XDrawPageSupplier.hpp>
#include <com/sun/star/text/TextContentAnchorType.hpp>
#include <com/sun/star/view/XSelectionSupplier.hpp>

#include <tuple>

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
        // The end of a list item would carry the list on into the next
        // document's first paragraphs.
        props->setPropertyValue("NumberingStyleName", css::uno::Any(rtl::OUString()));
        clearWordPageStyle(props);
    } catch (const css::uno::RuntimeException &) {
        throw;
    } catch (const css::uno::Exception &) {
        // a paragraph that keeps its neighbour's look is still a paragraph of its own
    }
}

bool hasTrackedChanges(const css::uno::Reference<css::uno::XInterface> &doc)
{
    css::uno::Reference<css::document::XRedlinesSupplier> redlines(doc, css::uno::UNO_QUERY);
    return redlines.is() && redlines->getRedlines()->hasElements();
}

// A copy brings the styles it uses into the document it goes to, but only
// those the document does not have by name: a list or page style of the
// same name would give the copied paragraphs the first document's numbers
// and pages. Such styles of the source (those the office lets be renamed)
// take a name of their own first.
void renameClashingStyles(const css::uno::Reference<css::uno::XInterface> &source,
                          const css::uno::Reference<css::uno::XInterface> &target)
{
    const auto familiesOf = [](const css::uno::Reference<css::uno::XInterface> &doc) {
        return css::uno::Reference<css::style::XStyleFamiliesSupplier>(doc, css::uno::UNO_QUERY_THROW)->getStyleFamilies();
    };
    for (const char *family : {"NumberingStyles", "PageStyles"}) {
        css::uno::Reference<css::container::XNameAccess> from(familiesOf(source)->getByName(rtl::OUString::createFromAscii(family)),
                                                             css::uno::UNO_QUERY_THROW);
        css::uno::Reference<css::container::XNameAccess> to(familiesOf(target)->getByName(rtl::OUString::createFromAscii(family)),
                                                           css::uno::UNO_QUERY_THROW);
        for (const auto &name : from->getElementNames()) {
            if (!to->hasByName(name))
                continue;
            css::uno::Reference<css::style::XStyle> style(from->getByName(name), css::uno::UNO_QUERY_THROW);
            if (!style->isUserDefined())
                continue;
            rtl::OUString renamed;
            for (int i = 2;; ++i) {
                renamed = name + " (" + rtl::OUString::number(i) + ")";
                if (!to->hasByName(renamed) && !from->hasByName(renamed))
                    break;
            }
            css::uno::Reference<css::container::XNamed>(style, css::uno::UNO_QUERY_THROW)->setName(renamed);
        }
    }
}

// The office's copy of a page style that keeps to one side (left or right
// pages only: what an odd- or even-page section break of a .docx becomes)
// with its first-page header or footer shared leaves the joined document in
// a state the office dies on when it closes it. Such a style gets a
// first-page header and footer of its own, with the same content.
void unshareFirstOfOneSidedStyles(const css::uno::Reference<css::uno::XInterface> &source)
{
    const auto families = css::uno::Reference<css::style::XStyleFamiliesSupplier>(source, css::uno::UNO_QUERY_THROW)->getStyleFamilies();
    css::uno::Reference<css::container::XNameAccess> pages(families->getByName("PageStyles"), css::uno::UNO_QUERY_THROW);
    for (const auto &name : pages->getElementNames()) {
        css::uno::Reference<css::beans::XPropertySet> style(pages->getByName(name), css::uno::UNO_QUERY_THROW);
        css::style::PageStyleLayout layout = css::style::PageStyleLayout_ALL;
        bool firstShared = false;
        bool header = false;
        bool footer = false;
        style->getPropertyValue("PageStyleLayout") >>= layout;
        style->getPropertyValue("FirstIsShared") >>= firstShared;
        style->getPropertyValue("HeaderIsOn") >>= header;
        style->getPropertyValue("FooterIsOn") >>= footer;
        if ((layout != css::style::PageStyleLayout_LEFT && layout != css::style::PageStyleLayout_RIGHT) || !firstShared
            || (!header && !footer))
            continue;
        style->setPropertyValue("FirstIsShared", css::uno::Any(false));
        for (const auto &[on, shown, first] : {std::make_tuple(header, "HeaderText", "HeaderTextFirst"),
                                               std::make_tuple(footer, "FooterText", "FooterTextFirst")}) {
            if (!on)
                continue;
            css::uno::Reference<css::text::XText> from(style->getPropertyValue(rtl::OUString::createFromAscii(shown)), css::uno::UNO_QUERY);
            css::uno::Reference<css::text::XText> to(style->getPropertyValue(rtl::OUString::createFromAscii(first)), css::uno::UNO_QUERY);
            if (from.is() && to.is() && to->getString() != from->getString())
                css::uno::Reference<css::text::XTextCopy>(to, css::uno::UNO_QUERY_THROW)->copyText(css::uno::Reference<css::text::XTextCopy>(from, css::uno::UNO_QUERY_THROW));
        }
    }
}

// A paste joins its first paragraph to the one it goes into and gives its
// last one that paragraph's attributes (page breaks, page styles): the
// source's text is framed by an empty paragraph at each end, which take
// that in their place. The first one also keeps a selection from the start
// of a text that begins with a table from beginning in its first cell.
void frameWithEmptyParagraphs(const css::uno::Reference<css::uno::XInterface> &source)
{
    const auto text = css::uno::Reference<css::text::XTextDocument>(source, css::uno::UNO_QUERY_THROW)->getText();
    const auto elements = css::uno::Reference<css::container::XEnumerationAccess>(text, css::uno::UNO_QUERY_THROW)->createEnumeration();
    if (!elements->hasMoreElements())
        return;
    css::uno::Reference<css::text::XTextContent> first(elements->nextElement(), css::uno::UNO_QUERY);
    // The frame's paragraphs are of the plain kind: no break, no page
    // style, no list (an empty numbered item would show its number).
    const auto plain = [](const css::uno::Reference<css::text::XTextCursor> &at) {
        css::uno::Reference<css::beans::XPropertySet> props(at, css::uno::UNO_QUERY_THROW);
        props->setPropertyValue("BreakType", css::uno::Any(css::style::BreakType_NONE));
        props->setPropertyValue("NumberingStyleName", css::uno::Any(rtl::OUString()));
        clearWordPageStyle(props);
    };
    if (css::uno::Reference<css::text::XTextTable>(first, css::uno::UNO_QUERY).is()) {
        css::uno::Reference<css::text::XTextContent> paragraph(
            css::uno::Reference<css::lang::XMultiServiceFactory>(source, css::uno::UNO_QUERY_THROW)->createInstance("com.sun.star.text.Paragraph"),
            css::uno::UNO_QUERY_THROW);
        // The one interface that puts a paragraph before a table; the API marks it old.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
        css::uno::Reference<css::text::XRelativeTextContentInsert>(text, css::uno::UNO_QUERY_THROW)->insertTextContentBefore(paragraph, first);
#pragma GCC diagnostic pop
    } else {
        const auto start = text->createTextCursorByRange(text->getStart());
        text->insertControlCharacter(css::uno::Reference<css::text::XTextRange>(start.get()), css::text::ControlCharacter::PARAGRAPH_BREAK, false);
        start->gotoStart(false);
        plain(start);
    }
    const auto end = text->createTextCursorByRange(text->getEnd());
    text->insertControlCharacter(css::uno::Reference<css::text::XTextRange>(end.get()), css::text::ControlCharacter::PARAGRAPH_BREAK, false);
    end->gotoEnd(false);
    plain(end);
}

// Whether the text's last paragraph comes right after a table.
bool lastParagraphFollowsTable(const css::uno::Reference<css::text::XText> &text)
{
    const auto elements = css::uno::Reference<css::container::XEnumerationAccess>(text, css::uno::UNO_QUERY_THROW)->createEnumeration();
    bool table = false;
    bool tableBefore = false;
    while (elements->hasMoreElements()) {
        tableBefore = table;
        table = css::uno::Reference<css::text::XTextTable>(elements->nextElement(), css::uno::UNO_QUERY).is();
    }
    return tableBefore;
}

// Removes the empty paragraph that the frame left first (at, after the
// paragraph before, which may be none), when a paragraph follows it: its
// paragraph end goes, so no paragraph around it changes.
void dropLeadingEmptyParagraph(const css::uno::Reference<css::text::XTextCursor> &at,
                               const css::uno::Reference<css::text::XTextCursor> &before)
{
    css::uno::Reference<css::text::XParagraphCursor> paragraph(at, css::uno::UNO_QUERY_THROW);
    if (!paragraph->isStartOfParagraph() || !paragraph->isEndOfParagraph())
        return;
    const auto text = at->getText();
    const auto span = text->createTextCursorByRange(at->getStart());
    if (!css::uno::Reference<css::text::XParagraphCursor>(span, css::uno::UNO_QUERY_THROW)->gotoNextParagraph(true))
        return;
    // Before a table the paragraph stays: the step to the next paragraph
    // then spans the table.
    const auto spanned = css::uno::Reference<css::container::XEnumerationAccess>(span, css::uno::UNO_QUERY_THROW)->createEnumeration();
    while (spanned->hasMoreElements()) {
        if (css::uno::Reference<css::text::XTextTable>(spanned->nextElement(), css::uno::UNO_QUERY).is())
            return;
    }
    if (before.is()) {
        const auto end = text->createTextCursorByRange(before->getEnd());
        end->gotoRange(at->getStart(), true);
        end->setString(rtl::OUString());
    } else {
        span->setString(rtl::OUString());
    }
}

// What is anchored to a page stands outside the text that a copy takes:
// it is anchored to the text instead, at the place the office gives it.
void anchorPageObjectsToText(const css::uno::Reference<css::uno::XInterface> &source)
{
    css::uno::Reference<css::drawing::XDrawPageSupplier> drawing(source, css::uno::UNO_QUERY_THROW);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    const auto page = drawing->getDrawPage();
#pragma GCC diagnostic pop
    const sal_Int32 n = page->getCount();
    for (sal_Int32 i = 0; i < n; ++i) {
        css::uno::Reference<css::beans::XPropertySet> object(page->getByIndex(i), css::uno::UNO_QUERY);
        css::text::TextContentAnchorType anchor = css::text::TextContentAnchorType_AT_PARAGRAPH;
        if (!object.is() || !(object->getPropertyValue("AnchorType") >>= anchor)
            || anchor != css::text::TextContentAnchorType_AT_PAGE)
            continue;
        try {
            object->setPropertyValue("AnchorType", css::uno::Any(css::text::TextContentAnchorType_AT_PARAGRAPH));
        } catch (const css::uno::RuntimeException &) {
            throw;
        } catch (const css::uno::Exception &) {
            // left on its page: the check after the insertion tells
        }
    }
}

// Fields that show the document's own properties (its title, author,
// dates, file name) would show the joined document's once copied, and a
// field marked fixed is read anew from a .doc or .docx: they become the
// text they show in the source.
void fieldsToText(const css::uno::Reference<css::uno::XInterface> &source)
{
    const auto all = css::uno::Reference<css::text::XTextFieldsSupplier>(source, css::uno::UNO_QUERY_THROW)->getTextFields()->createEnumeration();
    QList<css::uno::Reference<css::text::XTextField>> own;
    while (all->hasMoreElements()) {
        css::uno::Reference<css::text::XTextField> field(all->nextElement(), css::uno::UNO_QUERY);
        css::uno::Reference<css::lang::XServiceInfo> info(field, css::uno::UNO_QUERY);
        if (!info.is())
            continue;
        for (const auto &service : info->getSupportedServiceNames()) {
            if (service.startsWith("com.sun.star.text.textfield.docinfo.") || service == "com.sun.star.text.textfield.FileName"
                || service == "com.sun.star.text.textfield.Author" || service == "com.sun.star.text.textfield.TemplateName") {
                own << field;
                break;
            }
        }
    }
    for (const auto &field : own) {
        try {
            const auto anchor = field->getAnchor();
            anchor->getText()->insertString(anchor, field->getPresentation(false), true);
        } catch (const css::uno::RuntimeException &) {
            throw;
        } catch (const css::uno::Exception &) {
            // left as it is: the check after the insertion tells
        }
    }
}

css::uno::Reference<css::datatransfer::XTransferableSupplier> transferOf(const css::uno::Reference<css::uno::XInterface> &doc)
{
    css::uno::Reference<css::frame::XModel> model(doc, css::uno::UNO_QUERY_THROW);
    return css::uno::Reference<css::datatransfer::XTransferableSupplier>(model->getCurrentController(), css::uno::UNO_QUERY_THROW);
}

// The whole text of the source, as the office's own transfer between two
// views carries it: notes, tables, frames and pictures anchored in it,
// sections, list and page styles.
css::uno::Reference<css::datatransfer::XTransferable> copyAll(const css::uno::Reference<css::uno::XInterface> &source)
{
    // Selected as a range of the text: a view that has a picture selected
    // (a text that begins with one) would give that picture only.
    css::uno::Reference<css::frame::XModel> model(source, css::uno::UNO_QUERY_THROW);
    const auto text = css::uno::Reference<css::text::XTextDocument>(source, css::uno::UNO_QUERY_THROW)->getText();
    const auto all = text->createTextCursor();
    all->gotoStart(false);
    all->gotoEnd(true);
    // A text with no character (a picture on an empty paragraph) gives no
    // selection to copy: it gets one that shows nothing.
    if (all->getString().isEmpty()) {
        text->insertString(text->getEnd(), rtl::OUString(sal_Unicode(0x200B)), false);
        all->gotoStart(false);
        all->gotoEnd(true);
    }
    css::uno::Reference<css::view::XSelectionSupplier>(model->getCurrentController(), css::uno::UNO_QUERY_THROW)
        ->select(css::uno::Any(css::uno::Reference<css::text::XTextRange>(all.get())));
    return transferOf(source)->getTransferable();
}

} // namespace

WordInsertion::WordInsertion(const WordSelection &selection)
    : d(OfficeObjects::data(selection))
{
}

bool WordInsertion::insertFile(const QString &fileName, const QString &password, WordContent *joined, Method method)
{
    m_source = WordContent();
    m_encrypted = false;
    m_damaged = false;
    if (!d)
        return false;
    OfficeSession &session = *d->session;
    const auto source = openSourceFile(session, fileName, password, OfficeKind::Writer, false, &m_encrypted);
    if (!source.is())
        return false;
    const auto target = OfficeObjects::document<WordDocument>(d->session, css::uno::Reference<css::lang::XComponent>(d->doc, css::uno::UNO_QUERY));
    bool read = false;
    m_source = WordContent::of(OfficeObjects::document<WordDocument>(d->session, source), &read);
    WordContent before;
    if (read && joined)
        before = *joined;
    else if (read)
        before = WordContent::of(target, &read);
    bool tracked = false;
    read = read && session.call([&] { tracked = hasTrackedChanges(source); });
    if (!read) {
        session.closeAndForget(source);
        return false;
    }
    // The transfer leaves tracked changes behind; a document that has some
    // is read into the joined one by the office's own import instead.
    const bool transfer = method == Method::Transfer || (method == Method::Auto && !tracked);
    if (!transfer)
        session.closeAndForget(source);

    // The insertion runs as one step of the document's undo, so a failed one
    // can be taken back whole: no stray paragraph, no half of a file, no
    // paragraph fused with the next file's first one.
    css::uno::Reference<css::document::XUndoManager> undo;
    rtl::OUString textBefore;
    bool inStep = false;
    const bool ok = session.call([&] {
        undo = css::uno::Reference<css::document::XUndoManagerSupplier>(d->doc, css::uno::UNO_QUERY_THROW)->getUndoManager();
        // The body's end, wherever the view stands: a document that begins
        // with a table has it in the first cell.
        const auto text = css::uno::Reference<css::text::XTextDocument>(d->doc, css::uno::UNO_QUERY_THROW)->getText();
        textBefore = text->getString();
        css::uno::Reference<css::datatransfer::XTransferable> copied;
        if (transfer) {
            frameWithEmptyParagraphs(source);
            renameClashingStyles(source, d->doc);
            unshareFirstOfOneSidedStyles(source);
            anchorPageObjectsToText(source);
            fieldsToText(source);
            copied = copyAll(source);
        }
        undo->clear();
        undo->enterUndoContext(rtl::OUString("InsertFile"));
        inStep = true;
        const auto at = text->createTextCursorByRange(text->getEnd());
        css::uno::Reference<css::text::XParagraphCursor> paragraph(at, css::uno::UNO_QUERY_THROW);
        // The next file gets a paragraph of its own, as in Word.
        if (!paragraph->isStartOfParagraph())
            startEmptyParagraph(text, at);
        // The paragraph before the inserted ones, to find the first of them.
        css::uno::Reference<css::text::XTextCursor> previous;
        const auto probe = text->createTextCursorByRange(css::uno::Reference<css::text::XTextRange>(at.get()));
        // After a table the step back jumps over it to the paragraph before
        // the table, or fails when the table opens the text: that paragraph
        // is no neighbour of the inserted ones, and what lies between it and
        // them (the table) must not be touched.
        const bool afterTable = lastParagraphFollowsTable(text);
        if (!afterTable && probe->goLeft(1, false))
            previous = probe;
        if (transfer) {
            d->cursor->gotoRange(at->getStart(), false);
            transferOf(d->doc)->insertTransferable(copied);
            if (!afterTable) {
            const auto first = previous.is() ? text->createTextCursorByRange(previous->getEnd()) : text->createTextCursor();
            if (previous.is())
                css::uno::Reference<css::text::XParagraphCursor>(first, css::uno::UNO_QUERY_THROW)->gotoNextParagraph(false);
            else
                first->gotoStart(false);
            dropLeadingEmptyParagraph(first, previous);
            if (previous.is()) {
                first->gotoRange(previous->getEnd(), false);
                css::uno::Reference<css::text::XParagraphCursor>(first, css::uno::UNO_QUERY_THROW)->gotoNextParagraph(false);
            } else {
                first->gotoStart(false);
            }
            // Nothing comes between two documents: the first inserted
            // paragraph runs on in the page style of the one before.
            clearWordPageStyle(css::uno::Reference<css::beans::XPropertySet>(first, css::uno::UNO_QUERY_THROW));
            }
        } else {
            // The office splits the paragraph at the insertion point and puts
            // the file's paragraphs in between; the empty half before them is
            // not part of either document and goes again.
            const bool emptyParagraph = paragraph->isStartOfParagraph() && paragraph->isEndOfParagraph();
            css::uno::Reference<css::text::XTextRange> previousEnd = previous.is() ? previous->getStart() : nullptr;
            css::uno::Reference<css::document::XDocumentInsertable> insertable(at, css::uno::UNO_QUERY_THROW);
            insertable->insertDocumentFromURL(fileUrl(fileName), hiddenLoadArguments(m_encrypted ? password : QString()));
            if (emptyParagraph && !afterTable)
                removeEmptyParagraphAfter(text, previousEnd);
        }
        d->cursor->gotoEnd(false);
        inStep = false;
        undo->leaveUndoContext();
    });
    if (transfer)
        session.closeAndForget(source);
    const auto takeBack = [&] {
        const QString reason = session.lastError();
        const bool restored = session.call([&] {
            if (!undo.is())
                return;
            if (inStep)
                undo->leaveUndoContext();
            while (undo->isUndoPossible())
                undo->undo();
            const auto text = css::uno::Reference<css::text::XTextDocument>(d->doc, css::uno::UNO_QUERY_THROW)->getText();
            d->cursor->gotoRange(text->getEnd(), false);
            if (text->getString() != textBefore)
                throw css::uno::RuntimeException("the document could not be put back as it was before the insertion");
        });
        m_damaged = !restored;
        session.setLastError(restored ? reason : reason + QStringLiteral("; ") + session.lastError());
    };
    if (!ok) {
        if (session.alive())
            takeBack();
        // A text with nothing to select (a picture on an empty paragraph)
        // gives the office no transfer: its import reads the file instead.
        if (transfer && method == Method::Auto && session.alive() && !m_damaged)
            return insertFile(fileName, password, joined, Method::ReadFile);
        return false;
    }
    // What the source shows must now follow what the document showed.
    bool readAfter = false;
    const WordContent after = WordContent::of(target, &readAfter);
    QString missing;
    if (!readAfter || WordContent::firstMissing({before, m_source}, after, &missing) >= 0) {
        if (readAfter)
            session.setLastError(QStringLiteral("插入后缺少其%1").arg(missing));
        if (session.alive())
            takeBack();
        return false;
    }
    session.call([&] { undo->clear(); });
    if (joined)
        *joined = after;
    return true;
}
