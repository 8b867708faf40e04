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

bool WordJoinTask::rebuild(WordWorker &worker, QList<Joined> *joined, const QString &password)
{
    if (worker.renew() != 0)
        return false;
    for (int i = 0; i < joined->size();) {
        if (worker.insertFile(joined->at(i).path, password) == 0) {
            ++i;
            continue;
        }
        if (!worker.application.isNull() && !worker.application.isAlive())
            return false;
        endRow(joined->at(i).row, -1, failedText(joined->at(i).path, worker.insertFailure()));
        joined->removeAt(i);
    }
    return true;
}

QString WordJoinTask::failedText(const QString &source, const QString &reason)
{
    return QStringLiteral("合并文件失败。%1").arg(reason.isEmpty() ? source : QStringLiteral("%1（%2）").arg(source, reason));
}

void WordJoinTask::endRow(QTreeWidgetItem *row, qint32 code, const QString &text)
{
    resultCode = code;
    message = text;
    stepMessage();
    stepItemEnd(row);
    if (code < 0)
        ++m_failedRows;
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
    m_failedRows = 0;
    // A document's row ends only once the saved file has been read back and
    // shows it: until then nothing is reported joined.
    QList<Joined> joined;
    for (int i = 0; i < cfg.joinFiles.size(); ++i) {
        if (stopFlag.stopRequested())
            break;
        const QString &source = cfg.joinFiles.at(i);
        QTreeWidgetItem *row = taskItems().value(i, nullptr);
        resultCode = 0;
        message.clear();
        stepItemBegin(row);
        if (worker.insertFile(source, password) == 0) {
            joined << Joined{source, row};
            continue;
        }
        const QString reason = worker.insertFailure();
        // A source that brings the office down takes the document with it:
        // a new instance gets the sources joined so far again.
        if (worker.lostJoined()
            || (!worker.application.isNull() && !worker.application.isAlive() && !rebuild(worker, &joined, password))) {
            for (const Joined &j : joined)
                endRow(j.row, -1, failedText(j.path, QStringLiteral("已合并的内容无法恢复")));
            joined.clear();
            worker.quit();
            worker.startNew();
        }
        endRow(row, -1, failedText(source, reason));
    }

    while (!joined.isEmpty()) {
        // A joined file holding a protected document's content keeps its
        // password, or is not written where the format cannot hold one.
        const QString protection = worker.holdsEncryptedSource() ? password : QString();
        int missing = -1;
        QString what;
        if (worker.saveChecked(output, cfg.SaveFilePath, protection, &missing, &what) == 0) {
            worker.quit();
            for (const Joined &j : joined)
                endRow(j.row, 0, QStringLiteral("合并文件成功。%1").arg(j.path));
            break;
        }
        if (missing < 0) {
            const QString why = worker.saveFailure();
            worker.quit();
            for (const Joined &j : joined)
                endRow(j.row, -1, failedText(j.path, QStringLiteral("未能保存合并后的文件")));
            finish(-1, QStringLiteral("保存文件失败。%1").arg(why.isEmpty() ? cfg.SaveFilePath : QStringLiteral("%1（%2）").arg(cfg.SaveFilePath, why)));
            return -1;
        }
        // What the format could not keep of a document: that document goes
        // and the others are joined and checked again.
        endRow(joined.at(missing).row, -1,
               failedText(joined.at(missing).path, QStringLiteral("保存后的文件中缺少其%1").arg(what)));
        joined.removeAt(missing);
        if (!rebuild(worker, &joined, password)) {
            for (const Joined &j : joined)
                endRow(j.row, -1, failedText(j.path, QStringLiteral("word进程意外退出")));
            joined.clear();
        }
    }
    worker.quit();
    endAfterRows(m_failedRows);
    return m_failedRows > 0 ? -1 : 0;
}
