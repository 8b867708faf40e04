/*
 * Makes every job auto-deleted by the pool and copies only state values, so a copy gets its own
 * stop flag holding the value of the moment.
 */
#include "task/task.h"

Task::Task()
{
    setAutoDelete(true);
}

Task::Task(const Task &other)
    : QRunnable()
    , stopFlag(other.stopFlag.value())
{
    setAutoDelete(true);
    state = other.state;
    taskId = other.taskId;
    resultCode = other.resultCode;
    message = other.message;
}

Task &Task::operator=(const Task &other)
{
    if (this != &other) {
        stopFlag = StopFlag(other.stopFlag.value());
        state = other.state;
        taskId = other.taskId;
        resultCode = other.resultCode;
        message = other.message;
    }
    return *this;
}

Task::~Task() = default;
