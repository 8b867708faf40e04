#pragma once

#include "config/cfgtextsplit.h"
#include "task/filetask.h"

/// The text split job: splits the source of each row with a TextSplitter.
/// A row that cannot be split ends with a negative result and the reason;
/// the job's end step then carries a negative result too.
class TextSplitTask : public FileTask
{
    Q_OBJECT

public:
    explicit TextSplitTask(QObject *parent = nullptr);
    ~TextSplitTask() override;

    void run() override;
    /// The work on one source, the one named by config.File.
    virtual void doWork();

    CfgTextSplit config;
};
