/*
 * Runs a job as begin step, work, end step, and reports each step by emitting a copy of the job's
 * state. The copy is parentless and carries the step code and row, so a queued receiver sees the
 * state of that moment.
 */
#include "task/taskobject.h"

TaskObject::TaskObject(QObject *parent)
    : QObject(parent)
{
}

TaskObject::TaskObject(const TaskObject &other)
    : QObject(nullptr)
    , Task(other)
    , stepCode(other.stepCode)
    , stepData(other.stepData)
{
}

TaskObject &TaskObject::operator=(const TaskObject &other)
{
    Task::operator=(other);
    stepCode = other.stepCode;
    stepData = other.stepData;
    return *this;
}

TaskObject::~TaskObject() = default;

void TaskObject::run()
{
    state = 1;
    stepTaskBegin();
    work();
    state = 2;
    stepTaskEnd();
}

void TaskObject::emitStep(qint32 code, QTreeWidgetItem *data)
{
    TaskObject step(*this);
    step.stepCode = code;
    step.stepData = data;
    emit taskStep(step);
}

void TaskObject::stepTaskBegin(QTreeWidgetItem *data)
{
    emitStep(StepTaskBegin, data);
}

void TaskObject::stepTaskEnd(QTreeWidgetItem *data)
{
    emitStep(StepTaskEnd, data);
}

void TaskObject::stepMessage(QTreeWidgetItem *data)
{
    emitStep(StepMessage, data);
}

void TaskObject::stepItemBegin(QTreeWidgetItem *row)
{
    emitStep(StepItemBegin, row);
}

void TaskObject::stepItemEnd(QTreeWidgetItem *row)
{
    emitStep(StepItemEnd, row);
}
