/*
 * Creates and opens Writer documents through the instance's session, wrapping each office document
 * in a WordDocument handle; every method gives a null handle or false when this handle has no
 * data.
 */
#include "office/worddocuments.h"

#include "office/officeobjects_p.h"
#include "office/worddocument.h"

WordDocument WordDocuments::add()
{
    if (!d)
        return WordDocument();
    return OfficeObjects::document<WordDocument>(d->session, newDocument(*d->session, OfficeKind::Writer));
}

WordDocument WordDocuments::add(const QString &templateName, const QString &password, bool *encrypted)
{
    bool needed = false;
    // Reset before the null check, so the caller never reads a stale value, even when no document
    // is made.
    if (encrypted)
        *encrypted = false;
    if (!d)
        return WordDocument();
    const auto doc = openSourceFile(*d->session, templateName, password, OfficeKind::Writer, true, &needed);
    if (encrypted)
        *encrypted = needed;
    return OfficeObjects::document<WordDocument>(d->session, doc);
}

WordDocument WordDocuments::open(const QString &fileName, const QString &password, bool readOnly)
{
    if (!d)
        return WordDocument();
    const auto doc = openDocumentFile(*d->session, fileName, password, OfficeKind::Writer, readOnly);
    WordDocument opened = OfficeObjects::document<WordDocument>(d->session, doc);
    // Recorded only when a document with data came back; a null handle is returned unchanged.
    if (const auto data = OfficeObjects::data(opened))
        data->openedReadOnly = readOnly;
    return opened;
}

bool WordDocuments::close()
{
    return d && closeAllDocuments(*d->session, OfficeKind::Writer);
}
