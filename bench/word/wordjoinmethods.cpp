// Joins Word documents by one insertion method, for comparing the methods:
//   tess-word-joinmethods url|odt|transfer|auto [--base] [--password TEXT] OUT SOURCE...
// "url" has the office read each source's file into the joined document at
// its end; "odt" the same with the source saved as ODF first; "transfer"
// opens each source and carries its whole text over by the office's own
// transfer between two views; "auto" is what the join does (the transfer,
// a source with tracked changes read). Each insertion is checked and taken
// back when some of the source did not arrive, as the join does. With
// --base the joined document starts as an untitled copy of the first
// source (Documents.Add with it as the template) instead of a new one.
// Prints one line per source (INSERT <tab> ok|failed <tab> s <tab> path)
// and SAVE <tab> ok|failed <tab> s.
//   tess-word-joinmethods bodies|pdf OUT_DIR [--password TEXT] SOURCE...
// exports each source as PDF (OUT_DIR/NAME.pdf), with "bodies" without its
// headers and footers: what a later source of a join must still show. The
// password opens encrypted ones.

#include "office/comapartmentguard.h"
#include "office/officeobjects_p.h"
#include "office/unoconvert.h"
#include "office/wordcontent.h"
#include "office/wordinsertion.h"
#include "office/wordselection.h"
#include "tools/word/wordworker.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>

#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/container/XNameAccess.hpp>
#include <com/sun/star/frame/XComponentLoader.hpp>
#include <com/sun/star/frame/XStorable.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/style/XStyleFamiliesSupplier.hpp>

#include <cstdio>

namespace {

int exportPdf(const QString &folder, QStringList sources, bool bodies)
{
    QString password;
    if (sources.size() > 1 && sources[0] == QLatin1String("--password")) {
        password = sources[1];
        sources = sources.mid(2);
    }
    ComApartmentGuard apartment;
    WordWorker worker;
    if (worker.startNew() != 0)
        return 1;
    const auto session = OfficeObjects::data(worker.application)->session;
    int failed = 0;
    for (const QString &source : sources) {
        bool encrypted = false;
        const auto doc = openSourceFile(*session, source, password, OfficeKind::Writer, false, &encrypted);
        const QString pdf = QStringLiteral("%1/%2.pdf").arg(folder, QFileInfo(source).completeBaseName());
        const bool ok = doc.is() && session->call([&] {
            css::uno::Reference<css::style::XStyleFamiliesSupplier> families(doc, css::uno::UNO_QUERY_THROW);
            css::uno::Reference<css::container::XNameAccess> pages(families->getStyleFamilies()->getByName("PageStyles"),
                                                                  css::uno::UNO_QUERY_THROW);
            for (const auto &name : pages->getElementNames()) {
                if (!bodies)
                    break;
                css::uno::Reference<css::beans::XPropertySet> style(pages->getByName(name), css::uno::UNO_QUERY_THROW);
                style->setPropertyValue("HeaderIsOn", css::uno::Any(false));
                style->setPropertyValue("FooterIsOn", css::uno::Any(false));
            }
            css::uno::Sequence<css::beans::PropertyValue> args(1);
            args.getArray()[0] = css::beans::PropertyValue("FilterName", -1, css::uno::Any(rtl::OUString("writer_pdf_Export")),
                                                           css::beans::PropertyState_DIRECT_VALUE);
            css::uno::Reference<css::frame::XStorable>(doc, css::uno::UNO_QUERY_THROW)->storeToURL(fileUrl(pdf), args);
        });
        if (doc.is())
            session->closeAndForget(doc);
        if (!ok) {
            ++failed;
            std::fprintf(stderr, "%s: %s\n", qPrintable(source), qPrintable(session->lastError()));
        }
    }
    worker.quit();
    return failed ? 1 : 0;
}

int printContent(const QString &path)
{
    ComApartmentGuard apartment;
    WordWorker worker;
    if (worker.open(path, QString(), true) != 0)
        return 1;
    bool ok = false;
    const WordContent c = WordContent::of(worker.document, &ok);
    QTextStream out(stdout);
    out.setCodec("UTF-8");
    out << "BODY\t" << c.body << "\nTABLES\t" << c.tables.join('|') << "\nFOOTNOTES\t" << c.footnotes.join('|') << "\nENDNOTES\t" << c.endnotes.join('|')
        << "\nCOMMENTS\t" << c.comments.join('|') << "\nBOXES\t" << c.boxes.join('|') << "\nPICTURES\t" << c.pictures << '\n';
    if (!ok)
        out << "FAILED\t" << worker.lastError() << '\n';
    return ok ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments();
    if (args.size() == 4 && args[1] == QLatin1String("args")) {
        ComApartmentGuard apartment;
        WordWorker worker;
        if (worker.open(args[2], args[3], true) != 0)
            return 1;
        const auto data = OfficeObjects::data(worker.document);
        data->session->call([&] {
            for (const auto &a : css::uno::Reference<css::frame::XModel>(data->doc, css::uno::UNO_QUERY_THROW)->getArgs())
                std::printf("%s %s\n", qPrintable(fromOU(a.Name)), a.Value.getValueTypeName().toUtf8().getStr());
        });
        return 0;
    }
    if (args.size() == 3 && args[1] == QLatin1String("content"))
        return printContent(args[2]);
    if (args.size() >= 3 && (args[1] == QLatin1String("bodies") || args[1] == QLatin1String("pdf")))
        return exportPdf(args[2], args.mid(3), args[1] == QLatin1String("bodies"));
    const bool base = args.removeAll(QStringLiteral("--base")) > 0;
    QString password;
    const int passwordAt = args.indexOf(QStringLiteral("--password"));
    if (passwordAt > 0 && passwordAt + 1 < args.size()) {
        password = args[passwordAt + 1];
        args.removeAt(passwordAt + 1);
        args.removeAt(passwordAt);
    }
    const QStringList methods = {QStringLiteral("url"), QStringLiteral("odt"), QStringLiteral("transfer"), QStringLiteral("auto")};
    if (args.size() < 4 || !methods.contains(args[1])) {
        std::fprintf(stderr, "usage: tess-word-joinmethods url|odt|transfer|auto [--base] [--password TEXT] OUT SOURCE...\n");
        return 2;
    }
    const QString method = args[1];
    const QString output = QFileInfo(args[2]).absoluteFilePath();
    QStringList sources;
    for (int i = 3; i < args.size(); ++i)
        sources << QFileInfo(args[i]).absoluteFilePath();
    QTextStream out(stdout);
    out.setCodec("UTF-8");

    ComApartmentGuard apartment;
    WordWorker worker;
    QElapsedTimer clock;
    clock.start();
    if (worker.startNew() != 0) {
        out << "START\tfailed\n";
        return 1;
    }
    out << "START\tok\t" << clock.elapsed() / 1000.0 << '\n';
    QTemporaryDir staging;
    bool protectedSource = false;
    int first = 0;
    if (base) {
        clock.restart();
        bool encrypted = false;
        const WordDocument copy = worker.documents.add(sources[0], password, &encrypted);
        if (!copy.isNull()) {
            worker.document.close();
            worker.document = copy;
            first = 1;
            protectedSource = encrypted;
        }
        out << "INSERT\t" << (copy.isNull() ? "failed" : "ok") << '\t' << clock.elapsed() / 1000.0 << '\t' << sources[0] << '\n';
    }
    for (int i = first; i < sources.size(); ++i) {
        clock.restart();
        WordSelection selection = worker.application.selection();
        WordInsertion insertion(selection);
        bool ok = false;
        if (method == QLatin1String("odt")) {
            // The office's own format read into the document: the source
            // opened, saved as ODF beside, and that file inserted.
            WordDocument source = worker.documents.open(sources[i], password, true);
            const QString staged = staging.filePath(QStringLiteral("%1.odt").arg(i));
            ok = !source.isNull() && source.saveAs(staged);
            source.close();
            ok = ok && insertion.insertFile(staged, QString(), nullptr, WordInsertion::Method::ReadFile);
        } else {
            ok = insertion.insertFile(sources[i], password, nullptr,
                                      method == QLatin1String("url")        ? WordInsertion::Method::ReadFile
                                      : method == QLatin1String("transfer") ? WordInsertion::Method::Transfer
                                                                            : WordInsertion::Method::Auto);
        }
        protectedSource = protectedSource || insertion.sourceEncrypted();
        out << "INSERT\t" << (ok ? "ok" : "failed") << '\t' << clock.elapsed() / 1000.0 << '\t' << sources[i];
        if (!ok)
            out << '\t' << worker.lastError();
        out << '\n';
        out.flush();
    }
    clock.restart();
    const bool saved = worker.document.saveAs(output, protectedSource ? password : QString());
    worker.quit();
    out << "SAVE\t" << (saved ? "ok" : "failed") << '\t' << clock.elapsed() / 1000.0 << '\n';
    return saved ? 0 : 1;
}
