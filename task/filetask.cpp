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

void FileTask::endAfterRows(qint32 failed)
{
    if (failed > 0) {
        resultCode = -1;
        message = QStringLiteral("完成，有%1个文件失败。").arg(failed);
    } else if (resultCode < 0) {
        resultCode = 0;
        message.clear();
    }
}
