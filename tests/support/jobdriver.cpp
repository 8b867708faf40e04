#include "support/jobdriver.h"

#include "task/filetask.h"
#include "ui/filetreeitem.h"

JobDriver::JobDriver() = default;

JobDriver::~JobDriver()
{
    reset();
}

StepRecorder *JobDriver::run(FileTask *task, const QStringList &files, int timeoutMs)
{
    QList<QTreeWidgetItem *> rows;
    for (const QString &f : files) {
        m_rows.push_back(std::make_unique<FileTreeItem>());
        m_rows.back()->setFile(f);
        rows << m_rows.back().get();
    }
    task->taskId = 1;
    task->setTaskItems(rows);
    m_recorder = std::make_unique<StepRecorder>();
    if (!m_recorder->runToEnd(task, timeoutMs))
        qWarning("the job did not end");
    return m_recorder.get();
}

QTreeWidgetItem *JobDriver::row(int i) const
{
    return i >= 0 && i < int(m_rows.size()) ? m_rows.at(size_t(i)).get() : nullptr;
}

void JobDriver::reset()
{
    m_recorder.reset();
    m_rows.clear();
}

void stopAtStep(FileTask *task, const std::function<bool(const TaskObject &step)> &matches)
{
    StopFlag flag = task->stopFlag;
    QObject::connect(task, &TaskObject::taskStep, task, [flag, matches](TaskObject &step) mutable {
        if (matches(step))
            flag.set(1);
    }, Qt::DirectConnection);
}

void stopAtMessage(FileTask *task, const QString &prefix)
{
    stopAtStep(task, [prefix](const TaskObject &step) {
        return step.stepCode == StepMessage && step.message.startsWith(prefix);
    });
}

QStringList stepMessages(const StepRecorder *rec)
{
    QStringList list;
    for (const RecordedStep &s : rec->steps) {
        if (s.code == StepMessage)
            list << s.message;
    }
    return list;
}

QList<int> rowResults(const StepRecorder *rec)
{
    QList<int> list;
    for (const RecordedStep &s : rec->rowEnds())
        list << s.result;
    return list;
}
