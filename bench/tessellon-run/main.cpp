// Drives one tool's job without a window, for the tests and the benchmarks:
//   tessellon-run SECTION-KEY SECTION.json [FILE ...]
// Prints each step as a line and exits with 1 when a row or the job failed.
//
// The byte and text jobs run in a runner that loads only the libraries they
// need; it hands every other job, before it starts, to the runner that also
// loads the office's and the PDF library's (TESSELLON_RUN_HANDOFF names it),
// so a byte job's start does not pay for those.

#include "bench/tessellon-run/runnerjobs.h"
#include "bench/tessellon-run/stepprinter.h"
#include "task/filetask.h"
#include "task/rowkeeper.h"
#include "task/taskmetatypes.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <QThreadPool>
#include <QTreeWidgetItem>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

int fail(const QString &text)
{
    std::fprintf(stderr, "tessellon-run: %s\n", text.toLocal8Bit().constData());
    return 2;
}

#ifdef TESSELLON_RUN_HANDOFF
/// Replaces this process (same pid, arguments and streams) with the runner
/// beside this one; returns only when that fails.
int handOff(char *argv[])
{
    char self[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    std::string other = n > 0 ? std::string(self, size_t(n)) : std::string(argv[0]);
    other = other.substr(0, other.rfind('/') + 1) + TESSELLON_RUN_HANDOFF;
    ::execv(other.c_str(), argv);
    std::fprintf(stderr, "tessellon-run: cannot start %s: %s\n", other.c_str(), std::strerror(errno));
    return 2;
}
#endif

} // namespace

int main(int argc, char *argv[])
{
#ifdef TESSELLON_RUN_HANDOFF
    if (argc >= 2 && !runnerJobs().contains(QString::fromLocal8Bit(argv[1])))
        return handOff(argv);
#endif
    QCoreApplication app(argc, argv);
    registerTaskMetaTypes();

    const QStringList args = QCoreApplication::arguments().mid(1);
    if (args.size() < 2)
        return fail(QStringLiteral("usage: tessellon-run SECTION-KEY SECTION.json [FILE ...]"));

    const RunnerFactory make = runnerJobs().value(args.at(0));
    if (!make)
        return fail(QStringLiteral("no job for section key \"%1\"").arg(args.at(0)));

    QFile json(args.at(1));
    if (!json.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("cannot read %1").arg(args.at(1)));
    const QJsonDocument doc = QJsonDocument::fromJson(json.readAll());
    if (!doc.isObject())
        return fail(QStringLiteral("%1 does not hold a JSON object").arg(args.at(1)));

    RunnerJob job = make(doc.object(), args.mid(2));
    if (!job.task)
        return fail(QStringLiteral("the job could not be made"));

    QHash<QTreeWidgetItem *, QString> paths;
    for (QTreeWidgetItem *row : job.rows)
        paths.insert(row, row->text(0));
    StepPrinter printer(paths);

    job.task->taskId = 1;
    job.task->setTaskItems(job.rows);
    QObject::connect(job.task, SIGNAL(taskStep(TaskObject&)), &printer, SLOT(onStep(TaskObject&)));
    QThreadPool::globalInstance()->start(job.task);
    app.exec();

    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    RowKeeper::purge();
    qDeleteAll(job.rows);
    return printer.exitCode();
}
