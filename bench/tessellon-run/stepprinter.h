#pragma once

#include <QHash>
#include <QObject>

class QTreeWidgetItem;
class TaskObject;

/// Prints every step of one job as a line on standard output and ends the
/// event loop at the job's end step.
///   CODE<TAB>RESULT<TAB>MESSAGE[<TAB>ROW PATH]
class StepPrinter : public QObject
{
    Q_OBJECT

public:
    explicit StepPrinter(QHash<QTreeWidgetItem *, QString> rowPaths, QObject *parent = nullptr);
    /// 1 when a row's end step or the job's end step carried a negative result.
    int exitCode() const { return m_failed ? 1 : 0; }

public slots:
    void onStep(TaskObject &info);

private:
    QHash<QTreeWidgetItem *, QString> m_rowPaths;
    bool m_failed = false;
};
