/*
 * Declares the join tool's tab. uic's setupUi connects the on_<object>_<signal> slots by name, and
 * saveConfig and createTask override ToolForm's hooks.
 */
#pragma once

#include "ui/toolform.h"

#include <memory>

namespace Ui {
class ExcelJoinForm;
}

/// The tab of the Excel join tool ("XLS表格合并").
class ExcelJoinForm : public ToolForm
{
    Q_OBJECT

public:
    explicit ExcelJoinForm(QWidget *parent = nullptr);
    ~ExcelJoinForm() override;

public slots:
    void on_btAddFile_clicked();
    void on_btSelEntireFile_clicked();
    void on_btStartJoin_clicked();
    void on_btStopJoin_clicked();

protected:
    void saveConfig() override;
    FileTask *createTask() override;

private:
    void loadConfig();

    std::unique_ptr<Ui::ExcelJoinForm> ui;
};
