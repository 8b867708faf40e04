#pragma once

#include "task/outputguard.h"
#include "task/outputpath.h"
#include "task/taskobject.h"

#include <QList>
#include <QStringList>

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

protected:
    /// Asked before every file the job creates or replaces; the job builds
    /// it from its rows (or its section's list) when its run begins.
    OutputGuard outputGuard;
    /// The one way the job writes its files; it asks outputGuard.
    OutputPath output{&outputGuard};

    /// The outcome the end step carries after rows of which failed ended
    /// with a negative result: a failure that counts them, else the last
    /// row's success as it stands (the form shows its completion text).
    void endAfterRows(qint32 failed);

    /// The row loop of the jobs that work row by row: the stop flag is looked
    /// at before each row, each row starts with a clean outcome and is framed
    /// by its begin and end steps; work(row) sets the row's outcome. Returns
    /// how many rows ended with a negative result.
    template <typename Work>
    qint32 forEachRow(Work &&work)
    {
        qint32 failed = 0;
        for (QTreeWidgetItem *row : m_taskItems) {
            if (stopFlag.stopRequested())
                break;
            failed += workOnRow(row, [&] { work(row); });
        }
        return failed;
    }

    /// The same loop for the jobs that take their paths from their section's
    /// file list: work(path, row) for each path, with the row at the same
    /// place in the list (none when the list is shorter).
    template <typename Work>
    qint32 forEachListedFile(const QStringList &paths, Work &&work)
    {
        qint32 failed = 0;
        for (int i = 0; i < paths.size(); ++i) {
            if (stopFlag.stopRequested())
                break;
            QTreeWidgetItem *row = m_taskItems.value(i, nullptr);
            failed += workOnRow(row, [&] { work(paths.at(i), row); });
        }
        return failed;
    }

private:
    template <typename Body>
    qint32 workOnRow(QTreeWidgetItem *row, Body &&body)
    {
        resultCode = 0;
        message.clear();
        stepItemBegin(row);
        body();
        stepItemEnd(row);
        return resultCode < 0 ? 1 : 0;
    }

    QList<QTreeWidgetItem *> m_taskItems;
};

Q_DECLARE_METATYPE(FileTask)
