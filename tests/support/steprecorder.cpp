/*
 * Records a FileTask's step notifications in the order they arrive. runToEnd connects and starts
 * the task on the global thread pool; waitForEnd spins this thread's event loop, which delivers
 * the queued steps, until a StepTaskEnd step is recorded or the time runs out. codes, rowEnds and
 * ended then read the recorded list.
 */
#include "support/steprecorder.h"

#include "task/filetask.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThreadPool>

StepRecorder::StepRecorder(QObject *parent)
    : QObject(parent)
{
}

void StepRecorder::attach(FileTask *task)
{
    connect(task, SIGNAL(taskStep(TaskObject&)), this, SLOT(onStep(TaskObject&)));
}

bool StepRecorder::runToEnd(FileTask *task, int timeoutMs)
{
    attach(task);
    QThreadPool::globalInstance()->start(task);
    return waitForEnd(timeoutMs);
}

bool StepRecorder::waitForEnd(int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    // Events are processed in slices of up to 20 ms, and the loop stops as soon as ended() finds
    // StepTaskEnd among the steps.
    while (!ended() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // Let the pool finish the job and deliver the rows' release behind its steps.
    QThreadPool::globalInstance()->waitForDone(int(qMax<qint64>(deadline.remainingTime(), 1)));
    QCoreApplication::processEvents();
    return ended();
}

void StepRecorder::onStep(TaskObject &info)
{
    // The step's data pointer is kept as the record's row.
    steps << RecordedStep{info.stepCode, info.resultCode, info.message, info.stepData};
}

QList<int> StepRecorder::codes() const
{
    QList<int> list;
    for (const RecordedStep &s : steps)
        list << s.code;
    return list;
}

QList<RecordedStep> StepRecorder::rowEnds() const
{
    QList<RecordedStep> list;
    for (const RecordedStep &s : steps) {
        if (s.code == StepItemEnd)
            list << s;
    }
    return list;
}

bool StepRecorder::ended() const
{
    for (const RecordedStep &s : steps) {
        if (s.code == StepTaskEnd)
            return true;
    }
    return false;
}
