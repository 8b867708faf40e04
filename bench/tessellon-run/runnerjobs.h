#pragma once

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QStringList>

#include <memory>

class FileTask;
class QTreeWidgetItem;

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

/// Section key to factory, one entry per tool that has its job in place.
const QHash<QString, RunnerFactory> &runnerJobs();

/// Plain rows, one per file, as the forms make them.
QList<QTreeWidgetItem *> fileRows(const QStringList &files);
