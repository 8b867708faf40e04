#pragma once

#include "ui/toolform.h"

#include <QStringList>

#include <memory>

namespace Ui {
class FileSplitForm;
}

/// The "文件分割" tab: source files, output folder and split method, and
/// the byte-level split job started from them.
class FileSplitForm : public ToolForm
{
    Q_OBJECT

public:
    explicit FileSplitForm(QWidget *parent = nullptr);
    ~FileSplitForm() override;

    /// What the add button does with the files its dialog returned: they
    /// replace the list, and the first one's folder becomes the output
    /// folder when none is set.
    void setSourceFiles(const QStringList &paths);
    /// What the folder button does with the folder its dialog returned.
    void setOutputFolder(const QString &folder);

private slots:
    void on_btSelFile_clicked();
    void on_btSelPath_clicked();
    void on_btStartSplit_clicked();
    void on_btStopSplit_clicked();

protected:
    void saveConfig() override;
    FileTask *createTask() override;

private:
    std::unique_ptr<Ui::FileSplitForm> ui;
};
