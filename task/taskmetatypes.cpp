/*
 * Registers Task, TaskObject and FileTask with Qt's meta-type system by pointer, const pointer and
 * value.
 */
#include "task/taskmetatypes.h"

#include "task/filetask.h"

void registerTaskMetaTypes()
{
    qRegisterMetaType<Task *>("Task*");
    qRegisterMetaType<const Task *>("const Task*");
    qRegisterMetaType<Task>("Task");
    // The reference spellings are registered as further names of the value type, so signals
    // declared with Task& or const Task& resolve to it.
    qRegisterMetaType<Task>("Task&");
    qRegisterMetaType<Task>("const Task&");

    qRegisterMetaType<TaskObject *>("TaskObject*");
    qRegisterMetaType<const TaskObject *>("const TaskObject*");
    qRegisterMetaType<TaskObject>("TaskObject");
    qRegisterMetaType<TaskObject>("TaskObject&");
    qRegisterMetaType<TaskObject>("const TaskObject&");

    qRegisterMetaType<FileTask *>("FileTask*");
    qRegisterMetaType<const FileTask *>("const FileTask*");
    qRegisterMetaType<FileTask>("FileTask");
    qRegisterMetaType<FileTask>("FileTask&");
    qRegisterMetaType<FileTask>("const FileTask&");
}
