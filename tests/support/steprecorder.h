#pragma once

#include <QList>
#include <QObject>
#include <QString>

class FileTask;
class QTreeWidgetItem;
class TaskObject;

/// One step as a test sees it.
struct RecordedStep
{
    int code = 0;
    int result = 0;
    QString message;
    QTreeWidgetItem *row = nullptr;
};

/// Connects to a job as a form would (queued, through the registered copy
/// type), records its steps and can wait for its end step.
class StepRecorder : public QObject
{
    Q_OBJECT

public:
    explicit StepRecorder(QObject *parent = nullptr);

    void attach(FileTask *task);
    /// Starts the job on the global pool and waits for its end step.
    bool runToEnd(FileTask *task, int timeoutMs = 120000);
    bool waitForEnd(int timeoutMs = 120000);

    QList<RecordedStep> steps;
    QList<int> codes() const;
    /// The end steps of rows (10012).
    QList<RecordedStep> rowEnds() const;
    bool ended() const;

public slots:
    void onStep(TaskObject &info);
};
