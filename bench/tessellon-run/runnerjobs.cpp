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

RunnerJob makeFileSplit(const QJsonObject &section, const QStringList &files)
{
    auto *task = new FileSplitTask;
    task->cfg.readJson(section);
    task->cfg.splitFiles = files;
    return {task, fileRows(files), nullptr};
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

RunnerJob makeTextSplit(const QJsonObject &section, const QStringList &files)
{
    auto *task = new TextSplitTask;
    task->config.readJson(section);
    task->config.splitFiles = files;
    return {task, fileRows(files), nullptr};
}

RunnerJob makeTextJoin(const QJsonObject &section, const QStringList &files)
{
    auto *task = new TextJoinTask;
    task->config.readJson(section);
    task->config.joinFiles = files;
    return {task, fileRows(files), nullptr};
}

// The PDF jobs read their paths from the section, as the form saves them from its rows.
QStringList rowPaths(const QList<QTreeWidgetItem *> &rows)
{
    QStringList paths;
    for (QTreeWidgetItem *row : rows)
        paths << row->text(0);
    return paths;
}

RunnerJob makePdfSplit(const QJsonObject &section, const QStringList &files)
{
    auto *task = new PdfSplitTask;
    task->cfg.readJson(section);
    const QList<QTreeWidgetItem *> rows = fileRows(files);
    task->cfg.splitFiles = rowPaths(rows);
    return {task, rows, nullptr};
}

RunnerJob makePdfJoin(const QJsonObject &section, const QStringList &files)
{
    auto *task = new PdfJoinTask;
    task->cfg.readJson(section);
    const QList<QTreeWidgetItem *> rows = fileRows(files);
    task->cfg.joinFiles = rowPaths(rows);
    return {task, rows, nullptr};
}

RunnerJob makeWordSplit(const QJsonObject &section, const QStringList &files)
{
    auto *task = new WordSplitTask;
    task->cfg.readJson(section);
    const QList<QTreeWidgetItem *> rows = fileRows(files);
    task->cfg.splitFiles = rowPaths(rows);
    return {task, rows, nullptr};
}

RunnerJob makeWordJoin(const QJsonObject &section, const QStringList &files)
{
    auto *task = new WordJoinTask;
    task->cfg.readJson(section);
    const QList<QTreeWidgetItem *> rows = fileRows(files);
    task->cfg.joinFiles = rowPaths(rows);
    return {task, rows, nullptr};
}

RunnerJob makeExcelSplit(const QJsonObject &section, const QStringList &files)
{
    auto *task = new ExcelSplitTask;
    task->cfg.readJson(section);
    task->cfg.splitFiles = files;
    return {task, fileRows(files), nullptr};
}

RunnerJob makeExcelJoin(const QJsonObject &section, const QStringList &files)
{
    auto *task = new ExcelJoinTask;
    task->cfg.readJson(section);
    task->cfg.joinFiles = files;
    return {task, fileRows(files), nullptr};
}

} // namespace

const QHash<QString, RunnerFactory> &runnerJobs()
{
    // Each tool adds one line here when its job is in place.
    static const QHash<QString, RunnerFactory> jobs = {
        {QStringLiteral("fileSplit"), &makeFileSplit},
        {QStringLiteral("fileJoin"), &makeFileJoin},
        {QStringLiteral("textSplit"), &makeTextSplit},
        {QStringLiteral("textJoin"), &makeTextJoin},
        {QStringLiteral("pdfSplit"), &makePdfSplit},
        {QStringLiteral("pdfJoin"), &makePdfJoin},
        {QStringLiteral("excelSplit"), &makeExcelSplit},
        {QStringLiteral("excelJoin"), &makeExcelJoin},
        {QStringLiteral("wordSplit"), &makeWordSplit},
        {QStringLiteral("wordJoin"), &makeWordJoin},
    };
    return jobs;
}
