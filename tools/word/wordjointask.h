#pragma once

#include "config/cfgwordjoin.h"
#include "task/filetask.h"

#include <QString>
#include <QStringList>

/// The Word join: one office instance makes a new document, inserts the
/// whole content of each document of "joinFiles" in list order (with the
/// document password when one is set) and saves it as "SaveFilePath".
///
/// Each row ends with "合并文件成功。%1" or, when the office could not read
/// it, result -1 and "合并文件失败。%1" with the reason; a failed insertion
/// leaves the document as it was before it, and a lost office is started
/// again with the documents joined so far. The end step carries -1 and a
/// message when the office could not start, a document failed, the output
/// was one of the sources or could not be saved. A stop is honoured between
/// documents; what was joined by then is saved.
class WordJoinTask : public FileTask
{
    Q_OBJECT

public:
    explicit WordJoinTask(QObject *parent = nullptr);
    ~WordJoinTask() override;

    void work() override;
    /// The join; 0, or -1 when it could not be done or a document failed.
    qint32 joinFiles();

    CfgWordJoin cfg; // the form's options at Start

private:
    void finish(qint32 code, const QString &text);
    /// A new instance and document holding the inserted sources again.
    bool rebuild(class WordWorker &worker, const QStringList &inserted, const QString &password);
};
