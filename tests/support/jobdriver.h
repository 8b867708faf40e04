#pragma once

#include "support/steprecorder.h"

#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class FileTreeItem;
class QTreeWidgetItem;
class TaskObject;

/// Runs jobs as a form would: rows for their files, a job id, the pool, and
/// a recorder of their steps. The rows and the last recorder live until the
/// next reset.
class JobDriver
{
public:
    JobDriver();
    ~JobDriver();

    /// Gives the job a row for each file and id 1, runs it and waits for its
    /// end step; the recorder of its steps.
    StepRecorder *run(FileTask *task, const QStringList &files, int timeoutMs = 120000);
    /// The same with rows of the test's own making.
    StepRecorder *runRows(FileTask *task, std::vector<std::unique_ptr<QTreeWidgetItem>> rows,
                          int timeoutMs = 120000);
    /// Starts the job as run does and returns at once; wait on the recorder.
    StepRecorder *start(FileTask *task, const QStringList &files);
    /// The i-th row given to a job since the last reset.
    QTreeWidgetItem *row(int i) const;
    void reset();

private:
    StepRecorder *startRows(FileTask *task, std::vector<std::unique_ptr<QTreeWidgetItem>> rows);

    std::vector<std::unique_ptr<QTreeWidgetItem>> m_rows;
    std::unique_ptr<StepRecorder> m_recorder;
};

/// Sets the job's stop flag at the first of its steps that matches, on the
/// job's own thread, so before it looks at the flag again.
void stopAtStep(FileTask *task, const std::function<bool(const TaskObject &step)> &matches);
/// The same at the nth step of that code (1 for the first).
void stopAtStep(FileTask *task, int code, int nth = 1);
/// The same at the first message step that starts with prefix.
void stopAtMessage(FileTask *task, const QString &prefix);

/// The texts of the message steps (10003), in order.
QStringList stepMessages(const StepRecorder *rec);
/// Every step's message, one a line: what the job said in all.
QString everythingSaid(const StepRecorder *rec);
/// The results of the rows' end steps (10012), in order.
QList<int> rowResults(const StepRecorder *rec);
