/*
 * Builds the table from section key to job factory that the runner looks up: the file and text
 * jobs, a file join made by hand, and the document jobs when TESSELLON_RUN_DOCUMENTS is defined.
 * Each factory returns a new task, rows made with new, and anything those rows point to.
 */
#include "bench/tessellon-run/runnerjobs.h"

#include "config/cfgfilejoin.h"
#include "tools/file/binfiletreeitem.h"
#include "tools/file/fileentireinfo.h"
#include "tools/file/filejointask.h"
#include "tools/file/filesplittask.h"
#include "tools/text/textjointask.h"
#include "tools/text/textsplittask.h"
#include "ui/filetreeitem.h"
#include "util/pathutil.h"

#include <QFileInfo>

// The caller owns the rows; an empty list gives no rows.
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

namespace {

// The joined file is the section's "Path"; the files, in the given order,
// are joined as plain files.
RunnerJob makeFileJoin(const QJsonObject &section, const QStringList &files)
{
    CfgFileJoin cfg;
    cfg.readJson(section);
    auto set = std::make_shared<FileEntireInfo>();
    QStringList paths;
    for (const QString &f : files)
        paths << nativeSeparators(QFileInfo(f).absoluteFilePath());
    set->addPlainFiles(paths);
    set->refreshParts();
    // An empty Path stays empty instead of being made absolute.
    set->setEntireFilePath(cfg.Path.isEmpty() ? QString() : nativeSeparators(QFileInfo(cfg.Path).absoluteFilePath()));
    QList<QTreeWidgetItem *> rows;
    // One row per part, pointing at the part and the set without owning either; entireHold and the
    // returned keepAlive share the set, so it outlives the rows.
    for (const auto &part : set->parts) {
        auto *row = new BinFileTreeItem;
        row->ownsPart = false;
        row->part = part.get();
        row->ownsEntire = false;
        row->entire = set.get();
        row->entireHold = set;
        row->setText(0, nativeSeparators(part->partFilePath()));
        rows << row;
    }
    auto *task = new FileJoinTask;
    // The target folder and name are the set's dir and name.
    task->setJoinedFile(set->dir, set->name);
    return {task, rows, set};
}

} // namespace

const QHash<QString, RunnerFactory> &runnerJobs()
{
    // Each tool adds one line here (or in addDocumentJobs) when its job is
    // in place.
    static const QHash<QString, RunnerFactory> jobs = [] {
        QHash<QString, RunnerFactory> all = {
            {QStringLiteral("fileSplit"),
             &makeJob<FileSplitTask, CfgFileSplit, &FileSplitTask::cfg, &CfgFileSplit::splitFiles, ListFrom::Files>},
            {QStringLiteral("fileJoin"), &makeFileJoin},
            {QStringLiteral("textSplit"),
             &makeJob<TextSplitTask, CfgTextSplit, &TextSplitTask::config, &CfgTextSplit::splitFiles, ListFrom::Files>},
            {QStringLiteral("textJoin"),
             &makeJob<TextJoinTask, CfgTextJoin, &TextJoinTask::config, &CfgTextJoin::joinFiles, ListFrom::Files>},
        };
#ifdef TESSELLON_RUN_DOCUMENTS
        addDocumentJobs(&all);
#endif
        return all;
    }();
    return jobs;
}
