#pragma once

#include "task/task.h"

#include <QMetaType>
#include <QObject>

class QTreeWidgetItem;

Q_DECLARE_INTERFACE(Task, "Task")

/// Step codes carried by TaskObject::taskStep.
enum TaskStep : qint32 {
    StepTaskBegin = 10001,
    StepTaskEnd = 10002,
    StepMessage = 10003,
    StepItemBegin = 10011,
    StepItemEnd = 10012,
};

/// A job that reports through steps. A step is a copy of the job's state
/// with a step code and, for row steps, the row; it reaches the form by
/// queued connection, so the form never reads the job itself.
class TaskObject : public QObject, public Task
{
    Q_OBJECT
    Q_INTERFACES(Task)

public:
    explicit TaskObject(QObject *parent = nullptr);
    /// A parentless copy of the state fields of the moment.
    TaskObject(const TaskObject &other);
    /// Copies the state fields; the QObject side stays as it is.
    TaskObject &operator=(const TaskObject &other);
    ~TaskObject() override;

    /// The shared run: 10001, work, 10002.
    void run() override;
    virtual void work() {}

    void stepTaskBegin(QTreeWidgetItem *data = nullptr);
    void stepTaskEnd(QTreeWidgetItem *data = nullptr);
    void stepMessage(QTreeWidgetItem *data = nullptr);
    void stepItemBegin(QTreeWidgetItem *row);
    void stepItemEnd(QTreeWidgetItem *row);

    qint32 stepCode = 0;
    QTreeWidgetItem *stepData = nullptr;

signals:
    void taskStep(TaskObject &info);

private:
    void emitStep(qint32 code, QTreeWidgetItem *data);
};

Q_DECLARE_METATYPE(TaskObject)
