#pragma once

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QStringList>
#include <QTreeWidgetItem>

#include <memory>

class FileTask;

/// One job made ready for the runner: the job with its section, the rows it
/// works on (the runner deletes them at the end) and anything they point to.
struct RunnerJob
{
    FileTask *task = nullptr;
    QList<QTreeWidgetItem *> rows;
    std::shared_ptr<void> keepAlive;
};

/// Makes a tool's job from its section as a JSON object and the files given
/// on the command line, as its form would at Start.
using RunnerFactory = RunnerJob (*)(const QJsonObject &section, const QStringList &files);

/// Section key to factory, one entry per tool whose job this runner drives.
const QHash<QString, RunnerFactory> &runnerJobs();
/// The document tools' jobs (PDF, Excel, Word), in the runner that loads
/// their libraries.
void addDocumentJobs(QHash<QString, RunnerFactory> *jobs);

/// Plain rows, one per file, as the forms make them.
QList<QTreeWidgetItem *> fileRows(const QStringList &files);

/// Where a job's file list comes from: the files as given, or the paths as
/// a form's rows show them (the PDF and Word jobs read their files from the
/// section, as the form saves them from its rows).
enum class ListFrom { Files, Rows };

/// A job whose section comes from the JSON and whose file list is set from
/// the files, as a form does when it saves.
template<typename Task, typename Cfg, Cfg Task::*config, QStringList Cfg::*list, ListFrom from>
RunnerJob makeJob(const QJsonObject &section, const QStringList &files)
{
    auto *task = new Task;
    (task->*config).readJson(section);
    const QList<QTreeWidgetItem *> rows = fileRows(files);
    QStringList paths = files;
    if (from == ListFrom::Rows) {
        paths.clear();
        for (QTreeWidgetItem *row : rows)
            paths << row->text(0);
    }
    (task->*config).*list = paths;
    return {task, rows, nullptr};
}
