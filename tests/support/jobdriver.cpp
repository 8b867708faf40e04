/*
 * Runs FileTask jobs the way a form does. It builds a row for each file and keeps it in m_rows,
 * gives the task id 1 and its items, attaches a fresh StepRecorder and hands the task to the
 * global thread pool. The rows and the recorder stay owned here until reset or destruction. The
 * free helpers set the task's stop flag from its step signal and read recorded steps back as text
 * or results.
 */
#include "support/jobdriver.h"

#include "task/filetask.h"
#include "ui/filetreeitem.h"

#include <QThreadPool>

JobDriver::JobDriver() = default;

JobDriver::~JobDriver()
{
    reset();
}

StepRecorder *JobDriver::run(FileTask *task, const QStringList &files, int timeoutMs)
{
    StepRecorder *rec = start(task, files);
    // A timeout only warns; the recorder is returned anyway, so the test sees whatever steps
    // arrived.
    if (!rec->waitForEnd(timeoutMs))
        qWarning("the job did not end");
    return rec;
}

StepRecorder *JobDriver::runRows(FileTask *task, std::vector<std::unique_ptr<QTreeWidgetItem>> rows, int timeoutMs)
{
    StepRecorder *rec = startRows(task, std::move(rows));
    if (!rec->waitForEnd(timeoutMs))
        qWarning("the job did not end");
    return rec;
}

StepRecorder *JobDriver::start(FileTask *task, const QStringList &files)
{
    std::vector<std::unique_ptr<QTreeWidgetItem>> rows;
    for (const QString &f : files) {
        auto row = std::make_unique<FileTreeItem>();
        row->setFile(f);
        rows.push_back(std::move(row));
    }
    return startRows(task, std::move(rows));
}

StepRecorder *JobDriver::startRows(FileTask *task, std::vector<std::unique_ptr<QTreeWidgetItem>> rows)
{
    QList<QTreeWidgetItem *> items;
    for (auto &row : rows) {
        items << row.get();
        m_rows.push_back(std::move(row));
    }
    task->taskId = 1;
    task->setTaskItems(items);
    // Each start replaces, and so frees, the previous recorder, while rows keep accumulating until
    // reset.
    m_recorder = std::make_unique<StepRecorder>();
    m_recorder->attach(task);
    QThreadPool::globalInstance()->start(task);
    return m_recorder.get();
}

QTreeWidgetItem *JobDriver::row(int i) const
{
    // An index that is negative or past the rows kept gives nullptr.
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
    // With a direct connection, the check runs on the thread that emits taskStep, during the emit,
    // so the flag is already set when the job goes on.
    QObject::connect(task, &TaskObject::taskStep, task, [flag, matches](TaskObject &step) mutable {
        if (matches(step))
            flag.set(1);
    }, Qt::DirectConnection);
}

void stopAtStep(FileTask *task, int code, int nth)
{
    int seen = 0;
    stopAtStep(task, [code, nth, seen](const TaskObject &step) mutable {
        // seen counts only steps of that code, and ++seen == nth is true exactly once. With nth 2,
        // the job stops at the second step of that code, and later steps of the code do not set
        // the flag again.
        return step.stepCode == code && ++seen == nth;
    });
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

QString everythingSaid(const StepRecorder *rec)
{
    QStringList said;
    for (const RecordedStep &step : rec->steps)
        said << step.message;
    return said.join(QLatin1Char('\n'));
}

QList<int> rowResults(const StepRecorder *rec)
{
    QList<int> list;
    for (const RecordedStep &s : rec->rowEnds())
        list << s.result;
    return list;
}
