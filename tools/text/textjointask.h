#pragma once

#include "config/cfgtextjoin.h"
#include "task/filetask.h"
#include "tools/text/textjoinio.h"

/// The text join job: writes the sources of its rows, in list order and
/// framed by the head and tail texts, into one UTF-8 file. The joined file
/// replaces its target only when complete; a source that cannot be read
/// whole ends the join with its row and the job in error, and nothing is
/// written. After a stop the sources joined so far are kept.
class TextJoinTask : public FileTask
{
    Q_OBJECT

public:
    explicit TextJoinTask(QObject *parent = nullptr);
    ~TextJoinTask() override;

    void run() override;
    /// The whole join.
    virtual void doWork();
    /// Appends one source with its head and tail texts; false on failure
    /// (the reason in the job's message).
    virtual bool joinFile(const QString &path);

    CfgTextJoin config;

private:
    bool endWith(const QString &failure);

    TextJoinIo io;
};
