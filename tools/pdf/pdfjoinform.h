#pragma once

#include "ui/pagejoinform.h"

#include <memory>

namespace Ui {
class PdfJoinForm;
}

/// The "PDF文档合并" tab: PDF documents in the order they are joined, the
/// output file and a password, and the PDF join job started from them.
class PdfJoinForm : public PageJoinForm
{
    Q_OBJECT

public:
    explicit PdfJoinForm(QWidget *parent = nullptr);
    ~PdfJoinForm() override;

protected:
    void saveConfig() override;
    FileTask *createTask() override;
    QString &lastPath() override;

private:
    std::unique_ptr<Ui::PdfJoinForm> ui;
};
