#pragma once

#include "task/taskobject.h"

#include <QList>

/// Base of the ten tool jobs: a job over the rows of its form's file list.
/// The rows it holds stay alive until it has ended and its last step has
/// been handled, even when the user removes them from the list meanwhile.
class FileTask : public TaskObject
{
    Q_OBJECT

public:
    explicit FileTask(QObject *parent = nullptr);
    /// The state of the moment and no rows.
    FileTask(const FileTask &other);
    FileTask &operator=(const FileTask &other);
    ~FileTask() override;

    /// GUI thread, before the job starts.
    void setTaskItems(const QList<QTreeWidgetItem *> &rows);
    const QList<QTreeWidgetItem *> &taskItems() const { return m_taskItems; }

private:
    QList<QTreeWidgetItem *> m_taskItems;
};

Q_DECLARE_METATYPE(FileTask)
