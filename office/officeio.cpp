#include "office/officeobjects_p.h"
#include "office/unoconvert.h"
#include "util/fileerror.h"
#include "util/sourcefile.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QUrl>

#include <cerrno>
#include <cstdio>
#include <vector>

#include <com/sun/star/document/MacroExecMode.hpp>
#include <com/sun/star/document/UpdateDocMode.hpp>
#include <com/sun/star/frame/XComponentLoader.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/frame/XStorable.hpp>
#include <com/sun/star/lang/XServiceInfo.hpp>

namespace {

QString filterFor(const QString &path, OfficeKind kind)
{
    // Every workbook format the office opens and writes whole (all sheets,
    // formulas, formats) goes back out in its own format; text formats such
    // as .csv hold one sheet's values only and are not written.
    static const QHash<QString, QString> calc = {
        {QStringLiteral("xlsx"), QStringLiteral("Calc MS Excel 2007 XML")},
        {QStringLiteral("xlsm"), QStringLiteral("Calc MS Excel 2007 VBA XML")},
        {QStringLiteral("xltx"), QStringLiteral("Calc MS Excel 2007 XML Template")},
        {QStringLiteral("xls"), QStringLiteral("MS Excel 97")},
        {QStringLiteral("xlt"), QStringLiteral("MS Excel 97 Vorlage/Template")},
        {QStringLiteral("ods"), QStringLiteral("calc8")},
        {QStringLiteral("ots"), QStringLiteral("calc8_template")},
        {QStringLiteral("fods"), QStringLiteral("OpenDocument Spreadsheet Flat XML")},
    };
    static const QHash<QString, QString> writer = {
        {QStringLiteral("docx"), QStringLiteral("MS Word 2007 XML")},
        {QStringLiteral("doc"), QStringLiteral("MS Word 97")},
        {QStringLiteral("odt"), QStringLiteral("writer8")},
        {QStringLiteral("dot"), QStringLiteral("MS Word 97 Vorlage")},
        {QStringLiteral("dotx"), QStringLiteral("MS Word 2007 XML Template")},
        {QStringLiteral("rtf"), QStringLiteral("Rich Text Format")},
        {QStringLiteral("fodt"), QStringLiteral("OpenDocument Text Flat XML")},
    };
    const QString suffix = QFileInfo(path).suffix().toLower();
    return (kind == OfficeKind::Calc ? calc : writer).value(suffix);
}

bool isKind(const css::uno::Reference<css::lang::XComponent> &doc, OfficeKind kind)
{
    css::uno::Reference<css::lang::XServiceInfo> info(doc, css::uno::UNO_QUERY);
    if (!info.is())
        return false;
    return kind == OfficeKind::Calc
               ? info->supportsService(rtl::OUString("com.sun.star.sheet.SpreadsheetDocument"))
               : info->supportsService(rtl::OUString("com.sun.star.text.TextDocument"));
}

// The office writes a file through a temporary "lu….tmp" beside it and
// leaves that behind when the write fails halfway.
QStringList officeTempFiles(const QString &folder)
{
    return QDir(folder).entryList({QStringLiteral("lu*.tmp")}, QDir::Files | QDir::Hidden | QDir::System);
}

void removeNewOfficeTempFiles(const QString &folder, const QStringList &before)
{
    for (const QString &name : officeTempFiles(folder)) {
        if (!before.contains(name))
            QFile::remove(QDir(folder).filePath(name));
    }
}

// The office tells a failed write by its own error code, whose class names
// the cause ("Class:Space"); where it does not, the target's folder shows
// what the system would have said. The instance's last error then holds the
// system's reason, which the user can act on, instead of the office's text.
// The office may also die of a full disk; the folder still tells.
void explainFailedSave(OfficeSession &session, const QString &path, qint64 expectedBytes)
{
    const QString said = session.lastError();
    int error = 0;
    if (said.contains(QLatin1String("Class:Space")))
        error = ENOSPC;
    else if (said.contains(QLatin1String("Class:Access")))
        error = EACCES;
    if (!error)
        error = folderWriteError(QFileInfo(path).absolutePath(), expectedBytes);
    if (error) {
        session.setLastError(systemErrorText(error));
        session.setFileFailure(systemErrorText(error));
    }
}

// The local file doc was opened from or last stored to; empty for a new
// document.
QString documentFile(OfficeSession &session, const css::uno::Reference<css::uno::XInterface> &doc)
{
    QString location;
    session.call([&] {
        css::uno::Reference<css::frame::XStorable> storable(doc, css::uno::UNO_QUERY);
        if (storable.is() && storable->hasLocation())
            location = fromOU(storable->getLocation());
    });
    const QUrl url(location);
    return url.isLocalFile() ? url.toLocalFile() : QString();
}

} // namespace

QString storeFilterFor(const QString &path, OfficeKind kind)
{
    return filterFor(path, kind);
}

css::uno::Sequence<css::beans::PropertyValue> hiddenLoadArguments(const QString &password, bool readOnly)
{
    css::uno::Sequence<css::beans::PropertyValue> args(password.isEmpty() ? 4 : 5);
    auto *a = args.getArray();
    a[0] = property("Hidden", css::uno::Any(true));
    a[1] = property("MacroExecutionMode", css::uno::Any(css::document::MacroExecMode::NEVER_EXECUTE));
    a[2] = property("UpdateDocMode", css::uno::Any(css::document::UpdateDocMode::NO_UPDATE));
    a[3] = property("ReadOnly", css::uno::Any(readOnly));
    if (!password.isEmpty())
        a[4] = property("Password", css::uno::Any(toOU(password)));
    return args;
}

namespace {

// A loaded document of another kind than asked for is closed; one of the
// kind is the session's to close.
css::uno::Reference<css::lang::XComponent> admitDocument(OfficeSession &session,
                                                         const css::uno::Reference<css::lang::XComponent> &doc,
                                                         OfficeKind kind, const QString &what)
{
    bool right = false;
    session.call([&] { right = isKind(doc, kind); });
    if (!right) {
        OfficeSession::closeDocument(doc);
        // In the user's words: the row shows this as the reason.
        session.setLastError(kind == OfficeKind::Writer ? QStringLiteral("办公软件不把此文件读作Word文档")
                                                        : QStringLiteral("办公软件不把此文件读作Excel工作簿"));
        qInfo().noquote() << QStringLiteral("not a document of this kind:") << what;
        return {};
    }
    session.addDocument(doc, kind);
    return doc;
}

// The office opens by path: only a regular file, so a pipe or a device
// cannot hold it, and with the reason the byte-level tools give. True when
// path is refused.
bool refuseUnreadable(OfficeSession &session, const QString &path)
{
    session.setFileFailure(QString());
    const QString problem = SourceFile::problemWith(path);
    if (problem.isEmpty())
        return false;
    session.setLastError(problem);
    if (QFileInfo::exists(path))
        session.setFileFailure(problem);
    return true;
}

} // namespace

css::uno::Reference<css::lang::XComponent> loadDocument(OfficeSession &session, const QString &url,
                                                        const QString &password, OfficeKind kind, bool readOnly)
{
    css::uno::Reference<css::lang::XComponent> doc;
    const bool ok = session.call([&] {
        css::uno::Reference<css::frame::XComponentLoader> loader(session.desktop(), css::uno::UNO_QUERY_THROW);
        auto args = hiddenLoadArguments(password, readOnly);
        if (kind == OfficeKind::Writer) {
            // A Word template opens as itself, not as a new untitled
            // document: a part of one is cut and stored in its own file.
            args.realloc(args.getLength() + 1);
            args.getArray()[args.getLength() - 1] = property("AsTemplate", css::uno::Any(false));
        }
        doc = loader->loadComponentFromURL(toOU(url), rtl::OUString("_blank"), 0, args);
    });
    if (!ok || !doc.is()) {
        if (ok)
            session.setLastError(QStringLiteral("the office cannot open ") + url);
        return {};
    }
    return admitDocument(session, doc, kind, url);
}

css::uno::Reference<css::lang::XComponent> newDocument(OfficeSession &session, OfficeKind kind)
{
    return loadDocument(session,
                        kind == OfficeKind::Calc ? QStringLiteral("private:factory/scalc")
                                                 : QStringLiteral("private:factory/swriter"),
                        QString(), kind);
}

css::uno::Reference<css::lang::XComponent> openDocumentFile(OfficeSession &session, const QString &path,
                                                            const QString &password, OfficeKind kind, bool readOnly)
{
    if (refuseUnreadable(session, path))
        return {};
    return loadDocument(session, fromOU(fileUrl(path)), password, kind, readOnly);
}

css::uno::Reference<css::lang::XComponent> openSourceFile(OfficeSession &session, const QString &path,
                                                          const QString &password, OfficeKind kind, bool asNew,
                                                          bool *encrypted)
{
    *encrypted = false;
    if (refuseUnreadable(session, path))
        return {};
    const auto load = [&](const QString &withPassword) {
        css::uno::Reference<css::lang::XComponent> doc;
        session.call([&] {
            auto args = hiddenLoadArguments(withPassword, !asNew);
            if (asNew) {
                args.realloc(args.getLength() + 1);
                args.getArray()[args.getLength() - 1] = property("AsTemplate", css::uno::Any(true));
            }
            css::uno::Reference<css::frame::XComponentLoader> loader(session.desktop(), css::uno::UNO_QUERY_THROW);
            doc = loader->loadComponentFromURL(fileUrl(path), rtl::OUString("_blank"), 0, args);
        });
        return doc;
    };
    // Without an interaction handler an encrypted file fails to load at once.
    auto doc = load(QString());
    if (!doc.is() && !password.isEmpty() && session.alive()) {
        doc = load(password);
        *encrypted = doc.is();
    }
    if (!doc.is()) {
        if (session.lastError().isEmpty() || session.alive())
            session.setLastError(QStringLiteral("the office cannot open ") + path);
        return {};
    }
    return admitDocument(session, doc, kind, path);
}

bool closeAllDocuments(OfficeSession &session, OfficeKind kind)
{
    if (!session.alive())
        return false;
    for (const auto &doc : session.documents(kind))
        session.closeAndForget(doc);
    return true;
}

bool storeDocumentInPlace(OfficeSession &session, const css::uno::Reference<css::uno::XInterface> &doc)
{
    const QString path = documentFile(session, doc);
    const QString folder = path.isEmpty() ? QString() : QFileInfo(path).absolutePath();
    const QStringList tempsBefore = folder.isEmpty() ? QStringList() : officeTempFiles(folder);
    session.setFileFailure(QString());
    if (session.call([&] { css::uno::Reference<css::frame::XStorable>(doc, css::uno::UNO_QUERY_THROW)->store(); }))
        return true;
    if (!folder.isEmpty()) {
        removeNewOfficeTempFiles(folder, tempsBefore);
        explainFailedSave(session, path, QFileInfo(path).size());
    }
    return false;
}

bool storeReadOnlyInPlace(OfficeSession &session, const css::uno::Reference<css::uno::XInterface> &doc, bool *readOnly)
{
    *readOnly = false;
    const QString path = documentFile(session, doc);
    if (path.isEmpty())
        return false;
    css::uno::Sequence<css::beans::PropertyValue> args;
    session.call([&] {
        css::uno::Reference<css::frame::XStorable> storable(doc, css::uno::UNO_QUERY_THROW);
        *readOnly = storable->isReadonly();
        // The store writes what the load read: the same filter and, for an
        // encrypted file, the same key.
        std::vector<css::beans::PropertyValue> kept;
        for (const auto &arg : css::uno::Reference<css::frame::XModel>(doc, css::uno::UNO_QUERY_THROW)->getArgs()) {
            if (arg.Name == "FilterName" || arg.Name == "EncryptionData")
                kept.push_back(arg);
        }
        kept.push_back(property("Overwrite", css::uno::Any(true)));
        args = css::uno::Sequence<css::beans::PropertyValue>(kept.data(), static_cast<sal_Int32>(kept.size()));
    });
    if (!*readOnly)
        return false;
    // The office reads the loaded file on while it writes: the new file is
    // written beside it and replaces it only once whole.
    const QString folder = QFileInfo(path).absolutePath();
    const QString written = QDir(folder).filePath(QStringLiteral(".saving-") + QFileInfo(path).fileName());
    const QStringList tempsBefore = officeTempFiles(folder);
    session.setFileFailure(QString());
    const bool stored = session.call([&] {
        css::uno::Reference<css::frame::XStorable>(doc, css::uno::UNO_QUERY_THROW)->storeToURL(fileUrl(written), args);
    });
    if (!stored || !QFileInfo(written).isFile() || ::rename(QFile::encodeName(written).constData(), QFile::encodeName(path).constData()) != 0) {
        QFile::remove(written);
        removeNewOfficeTempFiles(folder, tempsBefore);
        explainFailedSave(session, path, QFileInfo(path).size());
        return false;
    }
    return true;
}

bool closeTrackedDocument(OfficeSession &session, const css::uno::Reference<css::uno::XInterface> &doc)
{
    if (!session.alive())
        return false;
    session.closeAndForget(css::uno::Reference<css::lang::XComponent>(doc, css::uno::UNO_QUERY));
    return true;
}

bool storeDocument(OfficeSession &session, const css::uno::Reference<css::uno::XInterface> &doc,
                   const QString &path, const QString &password, OfficeKind kind)
{
    if (!session.alive())
        return false;
    session.setFileFailure(QString());
    const QString filter = filterFor(path, kind);
    if (filter.isEmpty()) {
        session.setLastError(QStringLiteral("no file format for ") + path);
        // Said in the user's words: the office itself never got the file.
        const QString suffix = QFileInfo(path).suffix();
        session.setFileFailure(kind == OfficeKind::Calc
                                   ? QStringLiteral("不能保存为.%1格式，这种格式存不下整个工作簿").arg(suffix)
                                   : QStringLiteral("不能保存为.%1格式").arg(suffix));
        return false;
    }
    // The office would make missing folders on its own; a path into nowhere
    // is the caller's mistake and fails as it would anywhere else.
    if (!QFileInfo(QFileInfo(path).absolutePath()).isDir()) {
        session.setLastError(QStringLiteral("no such folder for ") + path);
        return false;
    }
    const QString url = fromOU(fileUrl(path));
    const QString folder = QFileInfo(path).absolutePath();
    const QStringList tempsBefore = officeTempFiles(folder);
    // A save writes about as much as the document's own file holds.
    const QString own = documentFile(session, doc);
    const qint64 expectedBytes = own.isEmpty() ? 0 : QFileInfo(own).size();
    const bool stored = session.call([&] {
        css::uno::Sequence<css::beans::PropertyValue> args(password.isEmpty() ? 2 : 3);
        auto *a = args.getArray();
        a[0] = property("FilterName", css::uno::Any(toOU(filter)));
        a[1] = property("Overwrite", css::uno::Any(true));
        if (!password.isEmpty())
            a[2] = property("Password", css::uno::Any(toOU(password)));
        css::uno::Reference<css::frame::XStorable>(doc, css::uno::UNO_QUERY_THROW)->storeToURL(toOU(url), args);
    });
    if (!stored) {
        removeNewOfficeTempFiles(folder, tempsBefore);
        explainFailedSave(session, path, expectedBytes);
        return false;
    }
    if (password.isEmpty())
        return true;
    // A format whose encryption the office cannot write comes out in the
    // clear; such a file must not stay behind as if it were protected.
    css::uno::Reference<css::lang::XComponent> probe;
    session.call([&] {
        css::uno::Reference<css::frame::XComponentLoader> loader(session.desktop(), css::uno::UNO_QUERY_THROW);
        probe = loader->loadComponentFromURL(toOU(url), rtl::OUString("_blank"), 0, hiddenLoadArguments(QString()));
    });
    if (!probe.is() && session.alive()) {
        session.setLastError(QString());
        return true;
    }
    OfficeSession::closeDocument(probe);
    QFile::remove(path);
    session.setLastError(QStringLiteral("the office cannot keep this file format encrypted: ") + path);
    session.setFileFailure(QStringLiteral("此格式不能加密保存，而内容来自加密的文档"));
    return false;
}
