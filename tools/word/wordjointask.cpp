#include "tools/word/wordjointask.h"

#include "office/comapartmentguard.h"
#include "tools/word/wordworker.h"

WordJoinTask::WordJoinTask(QObject *parent)
    : FileTask(parent)
{
}

WordJoinTask::~WordJoinTask() = default;

void WordJoinTask::work()
{
    ComApartmentGuard apartment;
    if (cfg.WholePage)
        joinFiles();
}

void WordJoinTask::finish(qint32 code, const QString &text)
{
    resultCode = code;
    message = text;
    stepMessage();
}

bool WordJoinTask::rebuild(WordWorker &worker, const QStringList &inserted, const QString &password)
{
    worker.quit();
    if (worker.startNew() != 0)
        return false;
    for (const QString &source : inserted) {
        if (worker.insertFile(source, password) != 0)
            return false;
    }
    return true;
}

qint32 WordJoinTask::joinFiles()
{
    if (cfg.SaveFilePath.isEmpty()) {
        finish(-1, QStringLiteral("请选择合并后的新文件。"));
        return -1;
    }
    // Saving over a source would replace a document the user still has
    // only in that file.
    outputGuard = OutputGuard(cfg.joinFiles);
    if (outputGuard.isSource(cfg.SaveFilePath)) {
        finish(-1, QStringLiteral("合并后的新文件不能是要合并的文件。%1").arg(cfg.SaveFilePath));
        return -1;
    }

    WordWorker worker;
    if (worker.startNew() != 0) {
        worker.quit();
        finish(-1, QStringLiteral("启动word进程失败。"));
        return -1;
    }

    const QString password = cfg.FileHasPassword ? cfg.FilePassword : QString();
    int joined = 0;
    QString firstFailure;
    QStringList inserted; // the sources in the document, in order
    const qint32 failed = forEachListedFile(cfg.joinFiles, [&](const QString &source, QTreeWidgetItem *) {
        if (worker.insertFile(source, password) == 0) {
            ++joined;
            inserted << source;
            finish(0, QStringLiteral("合并文件成功。%1").arg(source));
            return;
        }
        const QString reason = worker.lastError();
        // A source that brings the office down takes the document with it:
        // a new instance gets the sources joined so far again.
        if (!worker.application.isNull() && !worker.application.isAlive() && !rebuild(worker, inserted, password)) {
            joined = 0;
            inserted.clear();
        }
        finish(-1, QStringLiteral("合并文件失败。%1").arg(reason.isEmpty() ? source
                                                                       : QStringLiteral("%1（%2）").arg(source, reason)));
        if (firstFailure.isEmpty())
            firstFailure = message;
    });

    if (joined == 0) {
        // A document made of nothing is no join: the output stays as it was.
        worker.quit();
        if (!firstFailure.isEmpty()) {
            finish(-1, QStringLiteral("没有可合并的文件，未保存文件。%1").arg(cfg.SaveFilePath));
            return -1;
        }
        return 0;
    }
    if (worker.saveAsAndQuit(cfg.SaveFilePath) != 0) {
        const QString why = worker.saveFailure();
        finish(-1, QStringLiteral("保存文件失败。%1")
                       .arg(why.isEmpty() ? cfg.SaveFilePath : QStringLiteral("%1（%2）").arg(cfg.SaveFilePath, why)));
        return -1;
    }
    endAfterRows(failed);
    return failed > 0 ? -1 : 0;
}
