#include "bench/tessellon-run/runnerjobs.h"

#include "ui/filetreeitem.h"

QList<QTreeWidgetItem *> fileRows(const QStringList &files)
{
    QList<QTreeWidgetItem *> rows;
    for (const QString &f : files) {
        auto *row = new FileTreeItem;
        row->setFile(f);
        rows << row;
    }
    return rows;
}

const QHash<QString, RunnerFactory> &runnerJobs()
{
    // Each tool adds one line here when its job is in place.
    static const QHash<QString, RunnerFactory> jobs = {
    };
    return jobs;
}
