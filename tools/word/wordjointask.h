#pragma once

#include "config/cfgwordjoin.h"
#include "task/filetask.h"

#include <QString>
#include <QStringList>

/// The Word join: one office instance makes a new document, inserts the
/// whole content of each document of "joinFiles" in list order (with the
/// document password when one is set) and saves it as "SaveFilePath".
///
/// The first document becomes the joined one, with its page setup, headers
/// and footers; the others run on after it. Each insertion is checked (what
/// the source shows must follow in the document) and taken back when it
/// fell short; the saved file is read back, and a document whose content it
/// does not show is left out and the rest joined and saved again. Only then
/// does each row end: "合并文件成功。%1", or result -1 and "合并文件失败。%1"
/// with the reason. A joined file holding a document that needed the
/// password is saved with it, or not at all where the format cannot be
/// encrypted. A lost office is started again with the documents joined so
/// far. The end step carries -1 and a message when the office could not
/// start, a document failed, the output was one of the sources or could not
/// be saved. A stop is honoured between documents; what was joined by then
/// is saved.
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
    struct Joined
    {
        QString path;
        QTreeWidgetItem *row = nullptr;
    };
    void finish(qint32 code, const QString &text);
    /// Ends a begun row with its outcome.
    void endRow(QTreeWidgetItem *row, qint32 code, const QString &text);
    static QString failedText(const QString &source, const QString &reason);
    /// A new document holding the joined sources again; a source that no
    /// longer goes in fails and leaves the list. False when the office is lost.
    bool rebuild(class WordWorker &worker, QList<Joined> *joined, const QString &password);

    qint32 m_failedRows = 0;
};
