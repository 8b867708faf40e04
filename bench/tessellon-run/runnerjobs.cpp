#include "bench/tessellon-run/runnerjobs.h"

#include "config/cfgfilejoin.h"
#include "tools/excel/exceljointask.h"
#include "tools/excel/excelsplittask.h"
#include "tools/file/binfiletreeitem.h"
#include "tools/file/fileentireinfo.h"
#include "tools/file/filejointask.h"
#include "tools/file/filesplittask.h"
#include "tools/pdf/pdfjointask.h"
#include "tools/pdf/pdfsplittask.h"
#include "tools/text/textjointask.h"
#include "tools/text/textsplittask.h"
#include "tools/word/wordjointask.h"
#include "tools/word/wordsplittask.h"
#include "ui/filetreeitem.h"
#include "util/pathutil.h"

#include <QFileInfo>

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

// Paths as a form's rows show them: the PDF and Word jobs read their files
// from the section, as the form saves them from its rows.
QStringList rowPaths(const QList<QTreeWidgetItem *> &rows)
{
    QStringList paths;
    for (QTreeWidgetItem *row : rows)
        paths << row->text(0);
    return paths;
}

enum class ListFrom { Files, Rows };

// A job whose section comes from the JSON and whose file list is set from
// the files, as a form does when it saves.
template<typename Task, typename Cfg, Cfg Task::*config, QStringList Cfg::*list, ListFrom from>
RunnerJob makeJob(const QJsonObject &section, const QStringList &files)
{
    auto *task = new Task;
    (task->*config).readJson(section);
    const QList<QTreeWidgetItem *> rows = fileRows(files);
    (task->*config).*list = from == ListFrom::Rows ? rowPaths(rows) : files;
    return {task, rows, nullptr};
}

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
    set->setEntireFilePath(cfg.Path.isEmpty() ? QString() : nativeSeparators(QFileInfo(cfg.Path).absoluteFilePath()));
    QList<QTreeWidgetItem *> rows;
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
    task->setJoinedFile(set->dir, set->name);
    return {task, rows, set};
}










} // namespace

const QHash<QString, RunnerFactory> &runnerJobs()
{
    // Each tool adds one line here when its job is in place.
    static const QHash<QString, RunnerFactory> jobs = {
        {QStringLiteral("fileSplit"),
         &makeJob<FileSplitTask, CfgFileSplit, &FileSplitTask::cfg, &CfgFileSplit::splitFiles, ListFrom::Files>},
        {QStringLiteral("fileJoin"), &makeFileJoin},
        {QStringLiteral("textSplit"),
         &makeJob<TextSplitTask, CfgTextSplit, &TextSplitTask::config, &CfgTextSplit::splitFiles, ListFrom::Files>},
        {QStringLiteral("textJoin"),
         &makeJob<TextJoinTask, CfgTextJoin, &TextJoinTask::config, &CfgTextJoin::joinFiles, ListFrom::Files>},
        {QStringLiteral("pdfSplit"),
         &makeJob<PdfSplitTask, CfgPdfSplit, &PdfSplitTask::cfg, &CfgPdfSplit::splitFiles, ListFrom::Rows>},
        {QStringLiteral("pdfJoin"),
         &makeJob<PdfJoinTask, CfgPdfJoin, &PdfJoinTask::cfg, &CfgPdfJoin::joinFiles, ListFrom::Rows>},
        {QStringLiteral("excelSplit"),
         &makeJob<ExcelSplitTask, CfgExcelSplit, &ExcelSplitTask::cfg, &CfgExcelSplit::splitFiles, ListFrom::Files>},
        {QStringLiteral("excelJoin"),
         &makeJob<ExcelJoinTask, CfgExcelJoin, &ExcelJoinTask::cfg, &CfgExcelJoin::joinFiles, ListFrom::Files>},
        {QStringLiteral("wordSplit"),
         &makeJob<WordSplitTask, CfgWordSplit, &WordSplitTask::cfg, &CfgWordSplit::splitFiles, ListFrom::Rows>},
        {QStringLiteral("wordJoin"),
         &makeJob<WordJoinTask, CfgWordJoin, &WordJoinTask::cfg, &CfgWordJoin::joinFiles, ListFrom::Rows>},
    };
    return jobs;
}
