#pragma once

#include "ui/pagejoinform.h"

#include <memory>

namespace Ui {
class WordJoinForm;
}

/// The "DOC文档合并" tab: Word documents in the order they are joined, the
/// joined file and a password, and the Word join job started from them.
class WordJoinForm : public PageJoinForm
{
    Q_OBJECT

public:
    explicit WordJoinForm(QWidget *parent = nullptr);
    ~WordJoinForm() override;

protected:
    void saveConfig() override;
    FileTask *createTask() override;
    QString &lastPath() override;

private:
    std::unique_ptr<Ui::WordJoinForm> ui;
};
