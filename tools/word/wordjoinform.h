#pragma once

#include "ui/toolform.h"

#include <QStringList>

#include <memory>

namespace Ui {
class WordJoinForm;
}

/// The "DOC文档合并" tab: Word documents in the order they are joined, the
/// joined file and a password, and the Word join job started from them.
class WordJoinForm : public ToolForm
{
    Q_OBJECT

public:
    explicit WordJoinForm(QWidget *parent = nullptr);
    ~WordJoinForm() override;

    /// What the add button does with the documents its dialog returned: they
    /// are appended; the first one's folder becomes "LastPath" while it is empty.
    void addFiles(const QStringList &paths);
    /// What the output button does with the path its dialog returned.
    void setOutputFile(const QString &path);

private slots:
    void on_btStart_clicked();
    void on_btStop_clicked();
    void on_btAddFile_clicked();
    void on_btSelFile_clicked();

protected:
    void saveConfig() override;
    FileTask *createTask() override;

private:
    void connectControls();
    void loadConfig();

    std::unique_ptr<Ui::WordJoinForm> ui;
};
