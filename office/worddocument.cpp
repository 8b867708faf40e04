#include "office/worddocument.h"

#include "office/officeobjects_p.h"
#include "office/unoconvert.h"

#include <QFileInfo>
#include <QUrl>

#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/frame/XModel.hpp>

namespace {

// The office's own words for a write its filter gave up on ("storeSelf:
// 0x4c0c") tell a user nothing; with the disk and folder fine, the reason is
// that this content cannot be written in the file's format.
void explainRefusedSave(OfficeSession &session, const QString &path)
{
    if (!session.fileFailure().isEmpty() || !session.alive() || !QFileInfo(QFileInfo(path).absolutePath()).isDir())
        return;
    const QString suffix = QFileInfo(path).suffix();
    session.setFileFailure(suffix.isEmpty() ? QStringLiteral("办公软件无法写出这份文档")
                                            : QStringLiteral("办公软件无法把这份文档写成.%1格式").arg(suffix));
}

} // namespace

bool WordDocument::save()
{
    if (!d)
        return false;
    // A file read by an import-only filter (Word 6/95, WordPerfect, …) is
    // written in the format its extension names, a .doc in Word 97 format;
    // the office cannot store it in place otherwise.
    QString path;
    QString loadedFilter;
    d->session->call([&] {
        css::uno::Reference<css::frame::XModel> model(d->doc, css::uno::UNO_QUERY_THROW);
        path = QUrl(fromOU(model->getURL())).toLocalFile();
        for (const auto &arg : model->getArgs()) {
            rtl::OUString name;
            if (arg.Name == "FilterName" && (arg.Value >>= name))
                loadedFilter = fromOU(name);
        }
    });
    const QString wanted = path.isEmpty() ? QString() : storeFilterFor(path, OfficeKind::Writer);
    // A .docx protected against changes loads read-only though asked
    // otherwise, and the office refuses to store it in place; written anew
    // it keeps its protection. One opened read-only is never written.
    bool readOnly = false;
    if (!d->openedReadOnly && storeReadOnlyInPlace(*d->session, d->doc, &readOnly))
        return true;
    if (readOnly) {
        explainRefusedSave(*d->session, path);
        return false;
    }
    if (wanted.isEmpty() || wanted == loadedFilter) {
        if (storeDocumentInPlace(*d->session, d->doc))
            return true;
        if (d->session->lastError().isEmpty() || d->session->lastError() == QStringLiteral("the office call failed"))
            d->session->setLastError(QStringLiteral("the office cannot write the format %1 (%2)")
                                         .arg(loadedFilter.isEmpty() ? QStringLiteral("?") : loadedFilter, path));
        explainRefusedSave(*d->session, path);
        return false;
    }
    if (storeDocument(*d->session, d->doc, path, QString(), OfficeKind::Writer))
        return true;
    explainRefusedSave(*d->session, path);
    return false;
}

bool WordDocument::saveAs(const QString &fileName, const QString &password)
{
    return d && storeDocument(*d->session, d->doc, fileName, password, OfficeKind::Writer);
}

bool WordDocument::trackRevisions() const
{
    bool on = false;
    if (d) {
        d->session->call([&] {
            css::uno::Reference<css::beans::XPropertySet>(d->doc, css::uno::UNO_QUERY_THROW)->getPropertyValue("RecordChanges") >>= on;
        });
    }
    return on;
}

bool WordDocument::setTrackRevisions(bool on)
{
    return d && d->session->call([&] {
        css::uno::Reference<css::beans::XPropertySet>(d->doc, css::uno::UNO_QUERY_THROW)->setPropertyValue("RecordChanges", css::uno::Any(on));
    });
}

bool WordDocument::setShowRevisions(bool on)
{
    return d && d->session->call([&] {
        css::uno::Reference<css::beans::XPropertySet>(d->doc, css::uno::UNO_QUERY_THROW)->setPropertyValue("ShowChanges", css::uno::Any(on));
    });
}

bool WordDocument::close()
{
    return d && closeTrackedDocument(*d->session, d->doc);
}
