// Drives one tool's job without a window, for the tests and the benchmarks:
//   tessellon-run SECTION-KEY SECTION.json [FILE ...]
// Prints each step as a line and exits with 1 when a row or the job failed.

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

#include <cstdio>

namespace {

int fail(const QString &text)
{
    std::fprintf(stderr, "tessellon-run: %s\n", text.toLocal8Bit().constData());
    return 2;
}

} // namespace

int main(int argc, char *argv[])
{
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
