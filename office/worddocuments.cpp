#include "office/worddocuments.h"

#include "office/officeobjects_p.h"
#include "office/unoconvert.h"
#include "office/worddocument.h"

#include <QFileInfo>

static WordDocument document(const OfficeSessionPtr &session, const css::uno::Reference<css::lang::XComponent> &doc)
{
    auto data = std::make_shared<WordDocumentData>();
    data->session = session;
    data->doc.set(doc, css::uno::UNO_QUERY);
    return OfficeObjects::make<WordDocument>(data);
}

WordDocuments::WordDocuments() = default;

bool WordDocuments::isNull() const
{
    return !d;
}

void WordDocuments::clear()
{
    d.reset();
}

WordDocument WordDocuments::add()
{
    if (!d)
        return WordDocument();
    const auto doc = loadDocument(*d->session, QStringLiteral("private:factory/swriter"), QString(), OfficeKind::Writer);
    return doc.is() ? document(d->session, doc) : WordDocument();
}

WordDocument WordDocuments::open(const QString &fileName, const QString &password, bool readOnly)
{
    if (!d)
        return WordDocument();
    if (!QFileInfo(fileName).isFile()) {
        d->session->setLastError(QStringLiteral("no such file: ") + fileName);
        return WordDocument();
    }
    const auto doc = loadDocument(*d->session, fromOU(fileUrl(fileName)), password, OfficeKind::Writer, readOnly);
    return doc.is() ? document(d->session, doc) : WordDocument();
}

bool WordDocuments::close()
{
    if (!d || !d->session->alive())
        return false;
    for (const auto &doc : d->session->documents(OfficeKind::Writer)) {
        OfficeSession::closeDocument(doc);
        d->session->dropDocument(doc);
    }
    return true;
}
