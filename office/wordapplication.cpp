/*
 * Gives WordApplication its Word-style calls on top of the office session. Each call returns a
 * null object once the instance is gone. selection assembles a WordSelection's data from the
 * session's active Writer document and that document's view cursor.
 */
#include "office/wordapplication.h"

#include "office/officeobjects_p.h"
#include "office/worddocuments.h"
#include "office/wordselection.h"

#include <com/sun/star/frame/XController.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/text/XTextViewCursorSupplier.hpp>

WordApplication WordApplication::create(QString *error)
{
    WordApplication app;
    app.startInstance(error);
    return app;
}

bool WordApplication::setDisplayAlerts(int)
{
    return isAlive();
}

WordDocuments WordApplication::documents() const
{
    if (!isAlive())
        return WordDocuments();
    return OfficeObjects::make<WordDocuments>(d);
}

WordSelection WordApplication::selection() const
{
    if (!isAlive())
        return WordSelection();
    auto data = std::make_shared<WordSelectionData>();
    data->session = d->session;
    // An empty reference here means no Writer document is active; the reason goes to the session
    // so the null selection that follows can be explained.
    data->doc.set(d->session->activeDocument(OfficeKind::Writer), css::uno::UNO_QUERY);
    if (!data->doc.is()) {
        d->session->setLastError(QStringLiteral("no document is open"));
        return WordSelection();
    }
    // The cursor is reached through the model's current controller; a failed query throws inside
    // call, whose false result then gives a null selection.
    const bool ok = d->session->call([&] {
        css::uno::Reference<css::frame::XModel> model(data->doc, css::uno::UNO_QUERY_THROW);
        css::uno::Reference<css::text::XTextViewCursorSupplier> supplier(model->getCurrentController(), css::uno::UNO_QUERY_THROW);
        data->cursor = supplier->getViewCursor();
    });
    if (!ok || !data->cursor.is())
        return WordSelection();
    return OfficeObjects::make<WordSelection>(data);
}
