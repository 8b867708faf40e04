/*
 * Builds a new document from chosen pages of an open Writer document without the system clipboard.
 * writePages groups the page indexes into runs of neighbours. On its first call it makes a
 * content-free frame of the source in a temporary folder. It then loads that frame as a new target
 * document. For each run, selectPages picks the run's pages in the source's view, and the
 * selection is pasted through the controllers' transferables at the target's end, starting a page
 * of the run's style. The source stays open and its view cursor is moved by every call. The target
 * is stored only if building succeeded, and it is closed either way.
 */
#include "wordpagecopy.h"

#include "office/officeobjects_p.h"
#include "office/unoconvert.h"
#include "office/worddocument.h"

#include <QTemporaryDir>

#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/datatransfer/XTransferableSupplier.hpp>
#include <com/sun/star/drawing/XDrawPageSupplier.hpp>
#include <com/sun/star/drawing/XShape.hpp>
#include <com/sun/star/frame/XComponentLoader.hpp>
#include <com/sun/star/frame/XController.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/text/ControlCharacter.hpp>
#include <com/sun/star/text/XPageCursor.hpp>
#include <com/sun/star/text/XParagraphCursor.hpp>
#include <com/sun/star/text/XText.hpp>
#include <com/sun/star/text/XTextCursor.hpp>
#include <com/sun/star/text/XTextTablesSupplier.hpp>
#include <com/sun/star/text/XTextViewCursorSupplier.hpp>

// State kept across writePages calls of one WordPageCopy: the session and source taken from the
// WordDocument, and the temporary folder holding frame.odt with its URL. framed is set before the
// first attempt, so a failed frame is not tried again: frameUrl stays empty and every later call
// returns false.
struct WordPageCopyData
{
    OfficeSessionPtr session;
    css::uno::Reference<css::text::XTextDocument> source;
    QTemporaryDir folder;
    rtl::OUString frameUrl;
    bool framed = false;
};

namespace {

// Every query uses UNO_QUERY_THROW, so a document whose current controller offers no view cursor
// throws instead of returning an empty reference.
css::uno::Reference<css::text::XTextViewCursor> viewCursorOf(const css::uno::Reference<css::uno::XInterface> &doc)
{
    css::uno::Reference<css::frame::XModel> model(doc, css::uno::UNO_QUERY_THROW);
    css::uno::Reference<css::text::XTextViewCursorSupplier> supplier(model->getCurrentController(), css::uno::UNO_QUERY_THROW);
    return supplier->getViewCursor();
}

// getTransferable on this supplier yields the current selection, and insertTransferable pastes at
// the view cursor; writePages pairs the source's and target's suppliers this way.
css::uno::Reference<css::datatransfer::XTransferableSupplier> transferOf(const css::uno::Reference<css::uno::XInterface> &doc)
{
    css::uno::Reference<css::frame::XModel> model(doc, css::uno::UNO_QUERY_THROW);
    return css::uno::Reference<css::datatransfer::XTransferableSupplier>(model->getCurrentController(), css::uno::UNO_QUERY_THROW);
}

// Selects in the source's view the text of pages first to last (from 1) of
// its n pages, without the paragraph the next page begins, and returns the
// name of the page style the first page shows.
rtl::OUString selectPages(const css::uno::Reference<css::text::XTextViewCursor> &view, qint32 first, qint32 last, qint32 n)
{
    // The same view cursor seen as a page cursor; jumping pages moves the visible selection too.
    css::uno::Reference<css::text::XPageCursor> pager(view, css::uno::UNO_QUERY_THROW);
    const auto startOf = [&](qint32 page) {
        // jumpToPage can report success yet land on another page when the asked page is not laid
        // out, so the page reached is checked as well. The range returned stays valid after the
        // cursor moves on.
        if (!pager->jumpToPage(static_cast<sal_Int16>(page)) || pager->getPage() != page)
            throw css::uno::RuntimeException("page " + rtl::OUString::number(page) + " is not laid out");
        pager->jumpToStartOfPage();
        return view->getStart();
    };
    const auto start = startOf(first);
    rtl::OUString style;
    // Read right after jumping to the first page's start, so the style is the one in force at that
    // spot, before the cursor is moved to make the selection.
    css::uno::Reference<css::beans::XPropertySet>(view, css::uno::UNO_QUERY_THROW)->getPropertyValue("PageStyleName") >>= style;
    // Example with n = 10 and the run 3..5: the selection runs from the start of page 3 to the
    // start of page 6. A run ending at page n has no following page to jump to, so it runs to the
    // document's end instead.
    if (last < n) {
        const auto end = startOf(last + 1);
        view->gotoRange(start, false);
        view->gotoRange(end, true);
        // The next page's first paragraph would come along empty, with its
        // page break: a blank page at the end of the part.
        const auto probe = end->getText()->createTextCursorByRange(end);
        // When page last+1 begins a paragraph, the selection is shrunk by one character, the
        // paragraph break. When that page begins inside a paragraph, the selection ends
        // mid-paragraph and is kept as it is.
        if (css::uno::Reference<css::text::XParagraphCursor>(probe, css::uno::UNO_QUERY_THROW)->isStartOfParagraph())
            view->goLeft(1, true);
    } else {
        view->gotoRange(start, false);
        view->gotoEnd(true);
    }
    return style;
}

// Loads the file as a new untitled document of the instance, tracked by it.
css::uno::Reference<css::lang::XComponent> loadAsNew(OfficeSession &session, const rtl::OUString &url)
{
    // Filled inside session.call; it stays empty if the load throws or fails.
    css::uno::Reference<css::lang::XComponent> doc;
    session.call([&] {
        auto args = hiddenLoadArguments(QString());
        args.realloc(args.getLength() + 1);
        // AsTemplate is appended after the hidden-load arguments, so the file at url is opened as
        // a new document rather than as itself.
        args.getArray()[args.getLength() - 1].Name = "AsTemplate";
        args.getArray()[args.getLength() - 1].Value <<= true;
        css::uno::Reference<css::frame::XComponentLoader> loader(session.desktop(), css::uno::UNO_QUERY_THROW);
        doc = loader->loadComponentFromURL(url, "_blank", 0, args);
    });
    // Only a loaded document is registered with the session, which is what lets closeAndForget
    // close it later. Callers test is() on the result.
    if (doc.is())
        session.addDocument(doc, OfficeKind::Writer);
    return doc;
}

// The source without its content: every style (with the page styles'
// headers and footers), the document's defaults and layout settings, which
// decide where pages break. Made once per source, small to load per part.
bool makeFrame(OfficeSession &session, const css::uno::Reference<css::text::XTextDocument> &source, const QString &path)
{
    // The source is loaded a second time from its URL, so the clearing below acts on the copy and
    // never on the open source.
    rtl::OUString url;
    if (!session.call([&] { url = css::uno::Reference<css::frame::XModel>(source, css::uno::UNO_QUERY_THROW)->getURL(); }))
        return false;
    const auto frame = loadAsNew(session, url);
    if (!frame.is())
        return false;
    bool ok = session.call([&] {
        css::uno::Reference<css::drawing::XDrawPageSupplier> shapes(frame, css::uno::UNO_QUERY_THROW);
        // Writer has only the one draw page, whose supplier the API marks old.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
        const auto page = shapes->getDrawPage();
#pragma GCC diagnostic pop
        // Each removal shifts the remaining shapes down, so index 0 is removed until none are
        // left.
        while (page->getCount() > 0)
            page->remove(css::uno::Reference<css::drawing::XShape>(page->getByIndex(0), css::uno::UNO_QUERY_THROW));
        css::uno::Reference<css::text::XTextTablesSupplier> tables(frame, css::uno::UNO_QUERY_THROW);
        const auto names = tables->getTextTables()->getElementNames();
        // The names are read once, and each one is checked again before it is disposed.
        for (const auto &name : names) {
            if (tables->getTextTables()->hasByName(name))
                css::uno::Reference<css::lang::XComponent>(tables->getTextTables()->getByName(name), css::uno::UNO_QUERY_THROW)->dispose();
        }
        const auto text = css::uno::Reference<css::text::XTextDocument>(frame, css::uno::UNO_QUERY_THROW)->getText();
        // With the shapes and tables gone, all remaining text is selected and replaced by an empty
        // string, leaving styles and settings in place.
        const auto all = text->createTextCursor();
        all->gotoStart(false);
        all->gotoEnd(true);
        all->setString(rtl::OUString());
    });
    // The frame is stored only if the clearing succeeded, and it is closed either way.
    ok = ok && storeDocument(session, frame, path, QString(), OfficeKind::Writer);
    session.closeAndForget(frame);
    return ok;
}

} // namespace

WordPageCopy::WordPageCopy(const WordDocument &source)
    : d(std::make_unique<WordPageCopyData>())
{
    // Without office data for the document, session stays null: writePages then returns false, and
    // lastError reports that no document is open.
    if (const auto data = OfficeObjects::data(source)) {
        d->session = data->session;
        d->source = data->doc;
    }
}

WordPageCopy::~WordPageCopy() = default;

QString WordPageCopy::lastError() const
{
    return d->session ? d->session->lastError() : QStringLiteral("no document is open");
}

bool WordPageCopy::writePages(qint32 n, const QList<qint32> &pages, const QString &path)
{
    if (!d->session || !d->source.is() || pages.isEmpty())
        return false;
    // Runs of neighbouring pages, each carried over at once.
    QList<QPair<qint32, qint32>> runs;
    // Indexes from 0 become page numbers from 1, and an index right after the previous one extends
    // the last run. Example: {2, 3, 4, 7} gives the runs (3, 5) and (8, 8).
    for (const qint32 index : pages) {
        if (!runs.isEmpty() && runs.last().second + 1 == index + 1)
            runs.last().second = index + 1;
        else
            runs.append({index + 1, index + 1});
    }
    if (!d->framed) {
        d->framed = true;
        if (!d->folder.isValid() || !makeFrame(*d->session, d->source, d->folder.filePath(QStringLiteral("frame.odt"))))
            return false;
        d->frameUrl = fileUrl(d->folder.filePath(QStringLiteral("frame.odt")));
    }
    if (d->frameUrl.isEmpty())
        return false;
    // A fresh target is loaded from the frame on every call, so each part starts from the same
    // empty frame.
    const auto target = loadAsNew(*d->session, d->frameUrl);
    if (!target.is())
        return false;
    const bool built = d->session->call([&] {
        const auto sourceView = viewCursorOf(d->source);
        const auto sourceTransfer = transferOf(d->source);
        const auto targetView = viewCursorOf(target);
        const auto targetTransfer = transferOf(target);
        const auto text = css::uno::Reference<css::text::XTextDocument>(target, css::uno::UNO_QUERY_THROW)->getText();
        for (int i = 0; i < runs.size(); ++i) {
            const rtl::OUString style = selectPages(sourceView, runs[i].first, runs[i].second, n);
            const auto copied = sourceTransfer->getTransferable();
            // Each run starts a page of the style its first page shows.
            const auto mark = text->createTextCursorByRange(text->getEnd());
            if (i > 0) {
                text->insertControlCharacter(css::uno::Reference<css::text::XTextRange>(mark.get()), css::text::ControlCharacter::PARAGRAPH_BREAK, false);
                mark->gotoEnd(false);
            }
            css::uno::Reference<css::beans::XPropertySet>(mark, css::uno::UNO_QUERY_THROW)->setPropertyValue("PageDescName", css::uno::Any(style));
            targetView->gotoRange(mark->getStart(), false);
            const auto before = targetView->getStart();
            // The view cursor was moved to the mark, so the paste lands at the target's end.
            targetTransfer->insertTransferable(copied);
            // A pasted first paragraph brings its own attributes: the page
            // style goes on again.
            const auto first = text->createTextCursorByRange(i == 0 ? text->getStart() : before);
            css::uno::Reference<css::beans::XPropertySet>(first, css::uno::UNO_QUERY_THROW)->setPropertyValue("PageDescName", css::uno::Any(style));
        }
    });
    const bool saved = built && storeDocument(*d->session, target, path, QString(), OfficeKind::Writer);
    // The reason is saved before closing and restored afterwards, so closing the target cannot
    // replace what lastError reports for a failed build or store.
    const QString reason = d->session->lastError();
    d->session->closeAndForget(target);
    d->session->setLastError(reason);
    return saved;
}
