#pragma once

#include "task/stopflag.h"

#include <QRunnable>
#include <QString>

/// What a background job shares with the form that started it, and what
/// makes it runnable on the global pool (which deletes it after its run).
class Task : public QRunnable
{
public:
    Task();
    /// Takes the values of the moment; the copy shares nothing with the source.
    Task(const Task &other);
    Task &operator=(const Task &other);
    ~Task() override;

    void run() override {}

    StopFlag stopFlag;   // above 0 asks the job to stop
    qint32 state = 0;    // 1 while the shared run works, 2 after
    qint32 taskId = 0;   // the form's generation number
    qint32 resultCode = 0; // 0 success, 1 stopped, below 0 an error
    QString message;
};
