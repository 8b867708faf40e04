#pragma once

#include "ui/toolform.h"

#include <QStringList>

#include <memory>

class FileEntireInfo;

namespace Ui {
class FileJoinForm;
}

/// The "文件合并" tab: a part set worked out from one part file, or any
/// files in list order, joined into one file by the byte-level join job.
///
/// The list rows point into the form's part set, which a running join reads
/// from its thread. Once a job has been given the set, the form never
/// changes or clears it again: the next add builds a new set, and the old
/// one lives on in its rows until the last of them is gone.
class FileJoinForm : public ToolForm
{
    Q_OBJECT

public:
    explicit FileJoinForm(QWidget *parent = nullptr);
    ~FileJoinForm() override;

    /// What "添加分割的块文件" does with the files its dialog returned.
    void addPartFiles(const QStringList &paths);
    /// What "添加要合并的文件" does with the files its dialog returned.
    void addPlainFiles(const QStringList &paths);
    /// What "选择合并后的文件" does with the path its dialog returned.
    void setJoinedFile(const QString &path);

    const FileEntireInfo &partSet() const { return *m_set; }

private slots:
    void on_btAddFile_clicked();
    void on_btAddNormalFile_clicked();
    void on_btSelPath_clicked();
    void on_btStartJoin_clicked();
    void on_btStopJoin_clicked();

protected:
    void saveConfig() override;
    FileTask *createTask() override;

private:
    void rebuildRows();

    std::unique_ptr<Ui::FileJoinForm> ui;
    std::shared_ptr<FileEntireInfo> m_set;
    bool m_setGivenToJob = false;
    QString m_refusal; // the status text of the last refused choice of part files
};
