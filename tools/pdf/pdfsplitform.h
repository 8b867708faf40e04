#pragma once

#include "ui/pagesplitform.h"

#include <memory>

namespace Ui {
class PdfSplitForm;
}

/// The "PDF文档分割" tab: PDF documents, an output folder, the whole-page way
/// and the cut of pages into pieces, and the PDF split job started from them.
class PdfSplitForm : public PageSplitForm
{
    Q_OBJECT

public:
    explicit PdfSplitForm(QWidget *parent = nullptr);
    ~PdfSplitForm() override;

private slots:
    void on_gbInPage_clicked(bool checked);

protected:
    void saveConfig() override;
    FileTask *createTask() override;
    QString checkWays() const override;
    QString &lastPath() override;

private:
    void connectControls();
    void loadConfig();

    std::unique_ptr<Ui::PdfSplitForm> ui;
};
