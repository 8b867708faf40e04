#include "office/worddocuments.h"

#include "office/officeobjects_p.h"
#include "office/worddocument.h"

WordDocument WordDocuments::add()
{
    if (!d)
        return WordDocument();
    return OfficeObjects::document<WordDocument>(d->session, newDocument(*d->session, OfficeKind::Writer));
}

WordDocument WordDocuments::open(const QString &fileName, const QString &password, bool readOnly)
{
    if (!d)
        return WordDocument();
    const auto doc = openDocumentFile(*d->session, fileName, password, OfficeKind::Writer, readOnly);
    return OfficeObjects::document<WordDocument>(d->session, doc);
}

bool WordDocuments::close()
{
    return d && closeAllDocuments(*d->session, OfficeKind::Writer);
}
