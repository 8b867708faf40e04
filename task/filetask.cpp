#include "task/filetask.h"

#include "task/rowkeeper.h"

FileTask::FileTask(QObject *parent)
    : TaskObject(parent)
{
}

FileTask::FileTask(const FileTask &other)
    : TaskObject(other)
{
}

FileTask &FileTask::operator=(const FileTask &other)
{
    TaskObject::operator=(other);
    return *this;
}

FileTask::~FileTask()
{
    // Runs on the pool thread after the last step was emitted; the release is
    // queued behind those steps, so the rows outlive their handling.
    RowKeeper::releaseLater(m_taskItems);
}

void FileTask::setTaskItems(const QList<QTreeWidgetItem *> &rows)
{
    RowKeeper::hold(rows);
    RowKeeper::releaseLater(m_taskItems);
    m_taskItems = rows;
}
