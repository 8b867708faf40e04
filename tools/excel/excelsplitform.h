#pragma once

#include "ui/toolform.h"

#include <QVector>

#include <memory>

class QRadioButton;
class QSpinBox;

namespace Ui {
class ExcelSplitForm;
}

/// The tab of the Excel split tool ("XLS表格分割").
class ExcelSplitForm : public ToolForm
{
    Q_OBJECT

public:
    explicit ExcelSplitForm(QWidget *parent = nullptr);
    ~ExcelSplitForm() override;

public slots:
    void on_btSelFile_clicked();
    void on_btSelPath_clicked();
    void on_btStartSplit_clicked();
    void on_btStopSplit_clicked();

protected:
    void saveConfig() override;
    FileTask *createTask() override;

private:
    struct WayWidgets
    {
        QRadioButton *way;
        QSpinBox *number;
    };
    /// The five ways in the order of their keys.
    QVector<WayWidgets> ways() const;
    void loadConfig();

    std::unique_ptr<Ui::ExcelSplitForm> ui;
};
