#pragma once

#include "ui/toolform.h"

#include <QStringList>

#include <memory>

namespace Ui {
class WordSplitForm;
}

/// The "DOC文档分割" tab: Word documents, an output folder, the way of
/// splitting by whole pages and a password, and the Word split job started
/// from them.
class WordSplitForm : public ToolForm
{
    Q_OBJECT

public:
    explicit WordSplitForm(QWidget *parent = nullptr);
    ~WordSplitForm() override;

    /// What the add button does with the documents its dialog returned: they
    /// are appended, and the first one's folder becomes the output folder
    /// when none is shown.
    void addFiles(const QStringList &paths);
    /// What the folder button does with the folder its dialog returned.
    void setOutputFolder(const QString &folder);

private slots:
    void on_btStart_clicked();
    void on_btStop_clicked();
    void on_btAddFile_clicked();
    void on_btSelPath_clicked();
    void on_gbWholePage_clicked(bool checked);

protected:
    void saveConfig() override;
    FileTask *createTask() override;

private:
    void connectControls();
    void loadConfig();

    std::unique_ptr<Ui::WordSplitForm> ui;
};
