#include "office/worddocument.h"

#include "office/officeobjects_p.h"

bool WordDocument::save()
{
    return d && storeDocumentInPlace(*d->session, d->doc);
}

bool WordDocument::saveAs(const QString &fileName, const QString &password)
{
    return d && storeDocument(*d->session, d->doc, fileName, password, OfficeKind::Writer);
}

bool WordDocument::close()
{
    return d && closeTrackedDocument(*d->session, d->doc);
}
