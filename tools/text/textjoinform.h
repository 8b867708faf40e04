/*
 * Declares the text join tab: a tool form that gathers the target path, the sources and the head
 * and tail texts, and creates the join task.
 */
#pragma once

#include "ui/toolform.h"

#include <memory>

namespace Ui {
class TextJoinForm;
}

/// The tab of the text join tool ("文本合并").
class TextJoinForm : public ToolForm
{
    Q_OBJECT

public:
    explicit TextJoinForm(QWidget *parent = nullptr);
    ~TextJoinForm() override;

public slots:
    void on_btStartJoin_clicked();
    void on_btStopJoin_clicked();
    void on_btSelEntireFile_clicked();
    void on_btAddFile_clicked();

protected:
    void saveConfig() override;
    FileTask *createTask() override;

private:
    void loadConfig();

    std::unique_ptr<Ui::TextJoinForm> ui;
};
