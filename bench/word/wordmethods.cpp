// Makes the parts of one Word split by either cutting method, each part
// checked after saving as the split checks it (page count and what every
// page shows against the source's page):
//   tess-word-methods delete|model SOURCE OUT_DIR EACH_COUNT [PAGE_LIST]
// "delete" copies the source and deletes the pages a part does not keep;
// "model" builds each part in a new document from the runs of its pages,
// carried over inside the office. With a page list, one part of those pages.
//   tess-word-methods gen OUT_DIR
// writes the generated hard cases (pages beginning inside long paragraphs
// and a long table, page styles with headers, notes, frames and pictures,
// numbered lists, columns) as .docx, .doc and .odt.
// Prints one line per part:
//   PART <tab> right|failed <tab> path <tab> make s <tab> check s <tab> reason
// and a line LOAD <tab> s (open, count and read the source's pages). With
// TESS_WORD_METHODS_SHOW set, a page that differs is printed beside the
// source's.

#include "office/comapartmentguard.h"
#include "wordpagecopy.h"
#include "tools/word/wordworker.h"
#include "util/pagesplitplan.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTextStream>

#include <cstdio>

#ifdef TESS_WORD_METHODS_GEN
#include "tools/word/wordtestsupport.h"

#include <QDir>
#endif

namespace {

QString check(WordWorker &worker, const QString &path, const PagePart &part, const QHash<qint32, QString> &source)
{
    if (worker.reopen(path, QString(), true) != 0)
        return QStringLiteral("cannot reopen: ") + worker.lastError();
    QString reason;
    const qint32 pages = worker.pageCount();
    if (pages != part.pages.size()) {
        reason = QStringLiteral("%1 pages, %2 planned").arg(pages).arg(part.pages.size());
        if (qEnvironmentVariableIsSet("TESS_WORD_METHODS_SHOW")) {
            bool ok = false;
            std::fprintf(stderr, "PART PAGE 1: %s\nSOURCE:    %s\n", qPrintable(WordWorker::comparable(worker.pageText(1, &ok))),
                         qPrintable(source.value(part.pages.at(0))));
        }
    } else {
        for (qint32 i = 0; i < pages; ++i) {
            bool ok = false;
            const QString text = WordWorker::comparable(worker.pageText(i + 1, &ok));
            if (!ok || text != source.value(part.pages.at(i))) {
                reason = QStringLiteral("page %1 differs from source page %2").arg(i + 1).arg(part.pages.at(i) + 1);
                if (qEnvironmentVariableIsSet("TESS_WORD_METHODS_SHOW"))
                    std::fprintf(stderr, "PART PAGE: %s\nSOURCE:    %s\n", qPrintable(text), qPrintable(source.value(part.pages.at(i))));
                break;
            }
        }
    }
    worker.closeDocument();
    return reason;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
#ifdef TESS_WORD_METHODS_GEN
    if (args.size() == 3 && args[1] == QLatin1String("gen")) {
        ComApartmentGuard apartment;
        QList<WordFixture> fixtures;
        QDir().mkpath(args[2]);
        for (const char *name : {"flowing", "pageStyles", "notes", "frames", "headers", "numbered", "columns", "longTable"}) {
            const QString xml = qstrcmp(name, "longTable") == 0 ? flatDocumentWithLongTable(160) : flatHardCase(QLatin1String(name));
            for (const char *suffix : {"docx", "doc", "odt"})
                fixtures << WordFixture{QDir(args[2]).filePath(QStringLiteral("gen_%1.%2").arg(QLatin1String(name), QLatin1String(suffix))),
                                        {}, {}, xml};
        }
        QString error;
        if (!makeWordDocuments(fixtures, &error)) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return 1;
        }
        return 0;
    }
#endif
    if (args.size() < 5 || (args[1] != QLatin1String("delete") && args[1] != QLatin1String("model"))) {
        std::fprintf(stderr, "usage: tess-word-methods delete|model SOURCE OUT_DIR EACH_COUNT [PAGE_LIST]\n");
        return 2;
    }
    const bool model = args[1] == QLatin1String("model");
    const QString source = QFileInfo(args[2]).absoluteFilePath();
    const QString folder = args[3];
    const QString list = args.value(5);
    QTextStream out(stdout);
    out.setCodec("UTF-8");

    ComApartmentGuard apartment;
    WordWorker worker;
    QElapsedTimer clock;
    clock.start();
    const qint32 n = worker.open(source, QString(), true) == 0 ? worker.pageCount() : -1;
    if (n < 1) {
        out << "OPENFAILED\t" << worker.lastError() << '\n';
        return 1;
    }
    const QList<PagePart> parts = list.isEmpty() ? planPageParts(PageWay::Runs, n, args[4].toInt())
                                                 : planPageParts(PageWay::PageList, n, 1, list);
    QHash<qint32, QString> texts;
    for (qint32 i = 0; i < n; ++i) {
        bool ok = false;
        const QString text = worker.pageText(i + 1, &ok);
        if (ok)
            texts.insert(i, WordWorker::comparable(text));
    }
    out << "LOAD\t" << clock.elapsed() / 1000.0 << '\t' << n << '\n';
    out.flush();

    struct Made
    {
        QString path;
        QString reason;
        double seconds = 0;
    };
    QList<Made> made;
    const qint32 width = pageNumberWidth(n);
    for (const PagePart &part : parts) {
        Made m;
        m.path = pagePartPath(folder, pagePartName(source, width, part.number, part.firstPage(), part.lastPage()));
        clock.restart();
        if (model) {
            WordPageCopy copy(worker.document);
            if (!copy.writePages(n, part.pages, m.path))
                m.reason = QStringLiteral("cannot build: ") + copy.lastError();
        } else if (!QFile::copy(source, m.path)) {
            m.reason = QStringLiteral("cannot copy");
        } else {
            QFile::setPermissions(m.path, QFile::permissions(m.path) | QFile::WriteOwner | QFile::WriteUser);
            if (worker.reopen(m.path, QString()) != 0)
                m.reason = QStringLiteral("cannot open the copy: ") + worker.lastError();
            else if (worker.keepPages(n, part.pages) != 0)
                m.reason = QStringLiteral("cannot delete or save: ") + worker.lastError();
            worker.closeDocument();
        }
        m.seconds = clock.elapsed() / 1000.0;
        made << m;
    }
    // The model way reads the source for every part; it is closed only now.
    worker.closeDocument();
    for (int i = 0; i < parts.size(); ++i) {
        Made &m = made[i];
        clock.restart();
        if (m.reason.isEmpty())
            m.reason = check(worker, m.path, parts[i], texts);
        const double checkSeconds = clock.elapsed() / 1000.0;
        if (!m.reason.isEmpty())
            QFile::remove(m.path);
        out << "PART\t" << (m.reason.isEmpty() ? "right" : "failed") << '\t' << m.path << '\t' << m.seconds << '\t'
            << checkSeconds << '\t' << m.reason << '\n';
        out.flush();
    }
    worker.quit();
    return 0;
}
