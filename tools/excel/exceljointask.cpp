#include "tools/excel/exceljointask.h"

#include "office/comapartmentguard.h"
#include "ui/filetreeitem.h"
#include "util/finalname.h"
#include "util/pathutil.h"

#include <QFile>
#include <QFileInfo>

ExcelJoinTask::ExcelJoinTask(QObject *parent)
    : FileTask(parent)
{
}

ExcelJoinTask::~ExcelJoinTask() = default;

namespace {

// Why the file at target may not be replaced (read-only, a folder), else empty.
QString replaceProblem(const QString &target)
{
    int error = 0;
    return finalNameProblem(QFile::encodeName(target), ExistingFile::Replace, &error);
}

} // namespace

void ExcelJoinTask::run()
{
    ComApartmentGuard guard;
    stepTaskBegin();
    doWork();
    stepTaskEnd();
}

bool ExcelJoinTask::refuseOutput()
{
    const QString target = worker.section.EntireFile;
    if (target.trimmed().isEmpty()) {
        message = QStringLiteral("没有选择合并后的新文件。");
    } else if (worker.workbookOutput.isSource(target)) {
        // The joined workbook replaces its target at the end: were that a
        // source, the source would be lost.
        message = QStringLiteral("合并后的文件不能是要合并的文件之一：%1").arg(nativeSeparators(target));
    } else if (!QFileInfo(QFileInfo(target).absolutePath()).isDir()) {
        message = QStringLiteral("合并后的文件所在的目录不存在：%1").arg(nativeSeparators(target));
    } else if (const QString why = replaceProblem(target); !why.isEmpty()) {
        // Told now rather than after every source was joined.
        message = QStringLiteral("保存合并后的文件失败：%1（%2）").arg(nativeSeparators(target), why);
    } else {
        return false;
    }
    resultCode = -1;
    return true;
}

void ExcelJoinTask::doWork()
{
    resultCode = 0;
    message.clear();
    worker.section = cfg;
    QStringList sources;
    for (const QTreeWidgetItem *row : taskItems())
        sources << rowFilePath(row);
    outputGuard = OutputGuard(sources);
    worker.workbookOutput = WorkbookOutput(&outputGuard, &output);
    if (refuseOutput())
        return;

    if (worker.start() != 0) {
        worker.finish();
        resultCode = -1;
        message = worker.failure;
        return;
    }
    QList<QTreeWidgetItem *> joinedRows;
    const qint32 failed = forEachRow([this, &joinedRows](QTreeWidgetItem *row) {
        const QString path = rowFilePath(row);
        worker.failure.clear();
        worker.formulasReplaced = 0;
        const qint32 joined = joinFile(path);
        if (joined < 0 || !worker.failure.isEmpty()) {
            resultCode = -1;
            message = worker.failure.isEmpty()
                          ? QStringLiteral("合并文件失败：%1").arg(nativeSeparators(path))
                          : worker.failure;
        } else {
            joinedRows << row;
            if (worker.formulasReplaced > 0)
                message = QStringLiteral("合并文件成功（%1个公式改为数值）").arg(worker.formulasReplaced);
        }
    });
    worker.failure.clear();
    worker.finish();
    if (!worker.failure.isEmpty()) {
        // The rows joined so far went with the workbook that was not saved:
        // none of them is in any file, so none may stay reported joined.
        resultCode = -1;
        message = worker.failure;
        for (QTreeWidgetItem *row : joinedRows)
            stepItemEnd(row);
    } else {
        endAfterRows(failed);
    }
}

qint32 ExcelJoinTask::joinFile(const QString &path)
{
    switch (worker.section.JoinWay) {
    case 1:
        return worker.joinBySheet(path);
    case 2:
        return worker.joinByRow(path);
    case 3:
        return worker.joinByColumn(path);
    default:
        return 0;
    }
}
