#include "office/worddocument.h"

#include "office/officeobjects_p.h"

#include <com/sun/star/frame/XStorable.hpp>

WordDocument::WordDocument() = default;

bool WordDocument::isNull() const
{
    return !d;
}

void WordDocument::clear()
{
    d.reset();
}

bool WordDocument::save()
{
    if (!d)
        return false;
    return d->session->call([&] {
        css::uno::Reference<css::frame::XStorable>(d->doc, css::uno::UNO_QUERY_THROW)->store();
    });
}

bool WordDocument::saveAs(const QString &fileName, const QString &password)
{
    if (!d || !d->session->alive())
        return false;
    return storeDocument(*d->session, css::uno::Reference<css::lang::XComponent>(d->doc, css::uno::UNO_QUERY),
                         fileName, password, OfficeKind::Writer);
}

bool WordDocument::close()
{
    if (!d || !d->session->alive())
        return false;
    const css::uno::Reference<css::lang::XComponent> doc(d->doc, css::uno::UNO_QUERY);
    OfficeSession::closeDocument(doc);
    d->session->dropDocument(doc);
    return true;
}
