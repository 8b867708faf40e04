#pragma once

#include "ui/pagesplitform.h"

#include <memory>

namespace Ui {
class WordSplitForm;
}

/// The "DOC文档分割" tab: Word documents, an output folder, the way of
/// splitting by whole pages and a password, and the Word split job started
/// from them.
class WordSplitForm : public PageSplitForm
{
    Q_OBJECT

public:
    explicit WordSplitForm(QWidget *parent = nullptr);
    ~WordSplitForm() override;

protected:
    void saveConfig() override;
    FileTask *createTask() override;
    QString checkWays() const override;
    QString &lastPath() override;

private:
    std::unique_ptr<Ui::WordSplitForm> ui;
};
