/*
 * Runs the Excel split job. run checks the output folder and records every row's source with the
 * output guard. It then calls doWork once per row. doWork drives one ExcelSplitWorker through
 * start, each enabled way, closeSource and stop, and turns the worker's failure into the job's
 * message and a -1 result code.
 */
#include "tools/excel/excelsplittask.h"

#include "office/comapartmentguard.h"
#include "tools/excel/excelsplitworker.h"
#include "ui/filetreeitem.h"
#include "util/pathutil.h"

#include <QFileInfo>

ExcelSplitTask::ExcelSplitTask(QObject *parent)
    : FileTask(parent)
{
}

ExcelSplitTask::~ExcelSplitTask() = default;

bool ExcelSplitTask::refuseFolder()
{
    // An empty folder would put the parts at the root of the file system.
    if (cfg.Path.trimmed().isEmpty())
        message = QStringLiteral("没有选择新文件保存目录。");
    else if (!QFileInfo(cfg.Path).isDir())
        message = QStringLiteral("新文件保存目录不存在：%1").arg(nativeSeparators(cfg.Path));
    else
        return false;
    resultCode = -1;
    return true;
}

void ExcelSplitTask::run()
{
    ComApartmentGuard guard;
    stepTaskBegin();
    resultCode = 0;
    message.clear();
    const QList<QTreeWidgetItem *> &rows = taskItems();
    // The folder is only checked when there are rows, and a refusal ends the job before any worker
    // runs.
    if (!rows.isEmpty() && refuseFolder()) {
        stepTaskEnd();
        return;
    }
    QStringList sources;
    for (const QTreeWidgetItem *row : rows)
        sources << rowFilePath(row);
    // The guard knows every row's source before any part is written, so a part path naming any
    // source, not only the current row's, is refused.
    outputGuard = OutputGuard(sources);
    m_workbookOutput = WorkbookOutput(&outputGuard, &output);

    const qint32 failed = forEachRow([this](const QTreeWidgetItem *row) {
        cfg.File = rowFilePath(row);
        doWork();
    });
    endAfterRows(failed);
    stepTaskEnd();
}

void ExcelSplitTask::doWork()
{
    ExcelSplitWorker worker;
    worker.section = cfg;
    worker.workbookOutput = m_workbookOutput;
    if (worker.start() == 0) {
        if (cfg.SplitBySheet)
            worker.splitBySheets();
        if (cfg.SplitByLine)
            worker.splitByRows();
        if (cfg.SplitByEmptyLine)
            worker.splitByEmptyRows();
        if (cfg.SplitByColumn)
            worker.splitByColumns();
        if (cfg.SplitByEmptyColumn)
            worker.splitByEmptyColumns();
        worker.closeSource();
    }
    // stop runs even when start failed, ending whatever instance start brought up.
    worker.stop();
    if (!worker.failure.isEmpty()) {
        resultCode = -1;
        message = worker.failure;
    } else if (worker.formulasReplaced > 0) {
        message = QStringLiteral("分割文件成功（%1个公式改为数值）").arg(worker.formulasReplaced);
    }
}
