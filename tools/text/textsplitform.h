/*
 * Declares the text split tab; setupUi, generated by uic, connects the on_<object>_<signal> slots
 * by name to the widgets of the .ui form.
 */
#pragma once

#include "ui/toolform.h"

#include <QVector>

#include <memory>

class QAction;
class QMenu;
class QRadioButton;

namespace Ui {
class TextSplitForm;
}

/// The tab of the text split tool ("文本分割").
class TextSplitForm : public ToolForm
{
    Q_OBJECT

public:
    explicit TextSplitForm(QWidget *parent = nullptr);
    // Defined in the .cpp, where Ui::TextSplitForm is complete, as the unique_ptr deleter
    // requires.
    ~TextSplitForm() override;

public slots:
    void slot_sel_sep_str(QAction *action);
    void slot_sel_sep_regex(QAction *action);
    void slot_split_way_clicked();
    void on_btStartSplit_clicked();
    void on_btStopSplit_clicked();
    void on_btSelFile_clicked();
    void on_btSelPath_clicked();

protected:
    void saveConfig() override;
    FileTask *createTask() override;

private:
    void loadConfig();
    QMenu *makeHistoryMenu(const QStringList &history);
    QVector<QRadioButton *> wayButtons() const;

    std::unique_ptr<Ui::TextSplitForm> ui;
    // Created in the constructor with the form as their Qt parent, which deletes them.
    QMenu *m_sepStrMenu = nullptr;
    QMenu *m_sepRegexMenu = nullptr;
};
