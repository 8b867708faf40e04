#include "office/wordcontent.h"

#include "office/officeobjects_p.h"
#include "office/unoconvert.h"
#include "office/worddocument.h"
#include "office/wordpagemodel.h"

#include <algorithm>

#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/beans/XPropertySetInfo.hpp>
#include <com/sun/star/container/XEnumeration.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/container/XNameAccess.hpp>
#include <com/sun/star/document/XUndoManager.hpp>
#include <com/sun/star/document/XUndoManagerSupplier.hpp>
#include <com/sun/star/drawing/XDrawPageSupplier.hpp>
#include <com/sun/star/drawing/XShapes.hpp>
#include <com/sun/star/lang/XServiceInfo.hpp>
#include <com/sun/star/style/XStyleFamiliesSupplier.hpp>
#include <com/sun/star/text/XFootnotesSupplier.hpp>
#include <com/sun/star/text/XEndnotesSupplier.hpp>
#include <com/sun/star/text/XText.hpp>
#include <com/sun/star/text/XTextContent.hpp>
#include <com/sun/star/text/XTextFieldsSupplier.hpp>
#include <com/sun/star/text/XTextRange.hpp>
#include <com/sun/star/text/XTextFramesSupplier.hpp>
#include <com/sun/star/text/XTextTable.hpp>
#include <com/sun/star/text/XTextTablesSupplier.hpp>
#include <com/sun/star/table/XCellRange.hpp>
#include <com/sun/star/sheet/XCellRangeData.hpp>
#include <com/sun/star/text/XFootnote.hpp>

namespace {

QStringList notesOf(const css::uno::Reference<css::container::XIndexAccess> &notes)
{
    QStringList texts;
    const sal_Int32 n = notes->getCount();
    for (sal_Int32 i = 0; i < n; ++i) {
        css::uno::Reference<css::text::XText> note(notes->getByIndex(i), css::uno::UNO_QUERY);
        texts << (note.is() ? WordPage::comparable(fromOU(note->getString())) : QString());
    }
    return texts;
}

QStringList tablesText(const css::uno::Reference<css::text::XTextDocument> &doc);

// The body and the tables without their note marks: a note's number counts
// on through a joined document, so the marks of numbered notes are read as a
// character that comparable drops (and put back after).
QString bodyWithoutNoteMarks(const css::uno::Reference<css::text::XTextDocument> &doc, QStringList *tables)
{
    std::vector<css::uno::Reference<css::text::XFootnote>> numbered;
    for (const auto &notes : {css::uno::Reference<css::text::XFootnotesSupplier>(doc, css::uno::UNO_QUERY_THROW)->getFootnotes(),
                              css::uno::Reference<css::text::XEndnotesSupplier>(doc, css::uno::UNO_QUERY_THROW)->getEndnotes()}) {
        const sal_Int32 n = notes->getCount();
        for (sal_Int32 i = 0; i < n; ++i) {
            css::uno::Reference<css::text::XFootnote> note(notes->getByIndex(i), css::uno::UNO_QUERY);
            if (note.is() && note->getLabel().isEmpty())
                numbered.push_back(note);
        }
    }
    // The marks go and come back outside the document's undo, which must
    // still hold the step before the reading (and has room for few).
    const auto undo = css::uno::Reference<css::document::XUndoManagerSupplier>(doc, css::uno::UNO_QUERY_THROW)->getUndoManager();
    undo->lock();
    struct Restore
    {
        const std::vector<css::uno::Reference<css::text::XFootnote>> &notes;
        const css::uno::Reference<css::document::XUndoManager> &undo;
        ~Restore()
        {
            try {
                for (const auto &note : notes)
                    note->setLabel(rtl::OUString());
                undo->unlock();
            } catch (const css::uno::Exception &) {
                // a lost office puts back nothing, and needs nothing
            }
        }
    } restore{numbered, undo};
    for (const auto &note : numbered)
        note->setLabel(rtl::OUString(sal_Unicode(0xFFFB)));
    *tables = tablesText(doc);
    return fromOU(doc->getText()->getString());
}

// Every table's cells, row by row, a text for each table.
QStringList tablesText(const css::uno::Reference<css::text::XTextDocument> &doc)
{
    QStringList texts;
    const auto tables = css::uno::Reference<css::text::XTextTablesSupplier>(doc, css::uno::UNO_QUERY_THROW)->getTextTables();
    css::uno::Reference<css::container::XIndexAccess> list(tables, css::uno::UNO_QUERY_THROW);
    const sal_Int32 n = list->getCount();
    for (sal_Int32 i = 0; i < n; ++i) {
        css::uno::Reference<css::text::XTextTable> table(list->getByIndex(i), css::uno::UNO_QUERY_THROW);
        QString text;
        // A table of even rows gives all its cells at once; one with merged
        // or split cells only cell by cell.
        try {
            const auto rows = css::uno::Reference<css::sheet::XCellRangeData>(table, css::uno::UNO_QUERY_THROW)->getDataArray();
            for (const auto &row : rows) {
                for (const auto &cell : row) {
                    rtl::OUString value;
                    if (cell >>= value)
                        text += fromOU(value);
                }
            }
            texts << WordPage::comparable(text);
            continue;
        } catch (const css::uno::RuntimeException &) {
            // cell by cell below
        }
        css::uno::Reference<css::table::XCellRange> cells(table, css::uno::UNO_QUERY_THROW);
        for (const auto &name : table->getCellNames()) {
            css::uno::Reference<css::text::XText> cell(table->getCellByName(name), css::uno::UNO_QUERY);
            if (cell.is())
                text += fromOU(cell->getString());
        }
        texts << WordPage::comparable(text);
    }
    return texts;
}

// Whether the shape or frame stands in a header or footer: it is shown
// only on the pages of its own document, if at all.
bool inHeaderOrFooter(const css::uno::Reference<css::uno::XInterface> &shape)
{
    css::uno::Reference<css::text::XTextContent> content(shape, css::uno::UNO_QUERY);
    if (!content.is())
        return false;
    css::uno::Reference<css::text::XTextRange> anchor;
    try {
        anchor = content->getAnchor();
    } catch (const css::uno::RuntimeException &) {
        // a shape anchored to nothing of the text
        return false;
    }
    if (!anchor.is())
        return false;
    // A frame of a header or footer that no page shows (one of a page
    // style no page takes) is anchored in no text at all.
    if (!anchor->getText().is())
        return true;
    css::uno::Reference<css::lang::XServiceInfo> text(anchor->getText(), css::uno::UNO_QUERY);
    return text.is() && text->getImplementationName() == "SwXHeadFootText";
}

// The text a shape shows, its group's members' in turn.
QString shapeText(const css::uno::Reference<css::uno::XInterface> &shape)
{
    QString text;
    const css::uno::Reference<css::drawing::XShapes> group(shape, css::uno::UNO_QUERY);
    if (group.is()) {
        const sal_Int32 n = group->getCount();
        for (sal_Int32 i = 0; i < n; ++i)
            text += shapeText(css::uno::Reference<css::uno::XInterface>(group->getByIndex(i), css::uno::UNO_QUERY));
        return text;
    }
    const css::uno::Reference<css::text::XTextRange> own(shape, css::uno::UNO_QUERY);
    if (own.is())
        text = WordPage::comparable(fromOU(own->getString()));
    return text;
}

} // namespace

WordContent WordContent::of(const WordDocument &document, bool *ok)
{
    WordContent content;
    const auto data = OfficeObjects::data(document);
    *ok = data && data->session->call([&] {
        // A picture in the text joins the draw page only once the layout
        // has placed it: a document just loaded, still laid out while idle
        // (later under load), would show fewer than it holds.
        settleWordLayout(data->doc);
        content.body = WordPage::comparable(bodyWithoutNoteMarks(data->doc, &content.tables));
        content.footnotes = notesOf(css::uno::Reference<css::text::XFootnotesSupplier>(data->doc, css::uno::UNO_QUERY_THROW)->getFootnotes());
        content.endnotes = notesOf(css::uno::Reference<css::text::XEndnotesSupplier>(data->doc, css::uno::UNO_QUERY_THROW)->getEndnotes());

        const auto fields = css::uno::Reference<css::text::XTextFieldsSupplier>(data->doc, css::uno::UNO_QUERY_THROW)
                                ->getTextFields()
                                ->createEnumeration();
        while (fields->hasMoreElements()) {
            css::uno::Reference<css::lang::XServiceInfo> field(fields->nextElement(), css::uno::UNO_QUERY);
            if (!field.is() || !field->supportsService("com.sun.star.text.textfield.Annotation"))
                continue;
            rtl::OUString text;
            css::uno::Reference<css::beans::XPropertySet>(field, css::uno::UNO_QUERY_THROW)->getPropertyValue("Content") >>= text;
            content.comments << WordPage::comparable(fromOU(text));
        }

        css::uno::Reference<css::drawing::XDrawPageSupplier> drawing(data->doc, css::uno::UNO_QUERY_THROW);
        // Writer has only the one draw page, whose supplier the API marks old.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
        const auto page = drawing->getDrawPage();
#pragma GCC diagnostic pop
        const sal_Int32 n = page->getCount();
        for (sal_Int32 i = 0; i < n; ++i) {
            const css::uno::Reference<css::uno::XInterface> shape(page->getByIndex(i), css::uno::UNO_QUERY);
            if (!shape.is() || inHeaderOrFooter(shape))
                continue;
            // A text box is a shape whose text lies in a frame of its own.
            css::uno::Reference<css::beans::XPropertySet> props(shape, css::uno::UNO_QUERY);
            bool textBox = false;
            if (props.is() && props->getPropertySetInfo()->hasPropertyByName("TextBox"))
                props->getPropertyValue("TextBox") >>= textBox;
            QString text = shapeText(shape);
            if (text.isEmpty() && textBox && props->getPropertySetInfo()->hasPropertyByName("TextBoxContent")) {
                const css::uno::Reference<css::text::XTextRange> frame(props->getPropertyValue("TextBoxContent"), css::uno::UNO_QUERY);
                if (frame.is())
                    text += WordPage::comparable(fromOU(frame->getString()));
            }
            if (text.isEmpty())
                ++content.pictures;
            else
                content.boxes << text;
        }
        const QStringList shapeTexts = content.boxes;
        css::uno::Reference<css::container::XIndexAccess> frames(
            css::uno::Reference<css::text::XTextFramesSupplier>(data->doc, css::uno::UNO_QUERY_THROW)->getTextFrames(),
            css::uno::UNO_QUERY_THROW);
        const sal_Int32 frameCount = frames->getCount();
        for (sal_Int32 i = 0; i < frameCount; ++i) {
            const css::uno::Reference<css::uno::XInterface> frame(frames->getByIndex(i), css::uno::UNO_QUERY);
            if (!frame.is() || inHeaderOrFooter(frame))
                continue;
            const QString text = shapeText(frame);
            if (!text.isEmpty() && !shapeTexts.contains(text))
                content.boxes << text;
        }
    });
    std::sort(content.tables.begin(), content.tables.end());
    std::sort(content.comments.begin(), content.comments.end());
    std::sort(content.boxes.begin(), content.boxes.end());
    return content;
}

int WordContent::firstMissing(const QList<WordContent> &sources, const WordContent &joined, QString *why)
{
    // The texts that run on through the joined document are looked for in
    // order, each source's after the one before; tables, comments, boxes
    // and pictures, which the office keeps in no order of the text, are
    // taken from what the joined document holds, each once.
    const QString footnotes = joined.footnotes.join(QString());
    const QString endnotes = joined.endnotes.join(QString());
    int bodyAt = 0;
    int footnoteAt = 0;
    int endnoteAt = 0;
    QStringList tables = joined.tables;
    QStringList comments = joined.comments;
    QStringList boxes = joined.boxes;
    int pictures = joined.pictures;
    const auto inOrder = [](const QString &all, const QString &part, int *at) {
        if (part.isEmpty())
            return true;
        const int found = all.indexOf(part, *at);
        if (found < 0)
            return false;
        *at = found + part.size();
        return true;
    };
    const auto takeEach = [](QStringList *pool, const QStringList &wanted) {
        for (const QString &text : wanted) {
            if (!pool->removeOne(text))
                return false;
        }
        return true;
    };
    for (int i = 0; i < sources.size(); ++i) {
        const WordContent &source = sources.at(i);
        QString missing;
        if (!inOrder(joined.body, source.body, &bodyAt))
            missing = QStringLiteral("正文");
        else if (!takeEach(&tables, source.tables))
            missing = QStringLiteral("表格");
        else if (!inOrder(footnotes, source.footnotes.join(QString()), &footnoteAt))
            missing = QStringLiteral("脚注");
        else if (!inOrder(endnotes, source.endnotes.join(QString()), &endnoteAt))
            missing = QStringLiteral("尾注");
        else if (!takeEach(&comments, source.comments))
            missing = QStringLiteral("批注");
        else if (!takeEach(&boxes, source.boxes))
            missing = QStringLiteral("文本框或图形中的文字");
        else if (pictures < source.pictures)
            missing = QStringLiteral("图片或图形");
        pictures -= source.pictures;
        if (!missing.isEmpty()) {
            if (why)
                *why = missing;
            return i;
        }
    }
    return -1;
}
