#pragma once

#include "ui/toolform.h"

#include <QStringList>

#include <memory>

namespace Ui {
class PdfSplitForm;
}

/// The "PDF文档分割" tab: PDF documents, an output folder, the whole-page way
/// and the cut of pages into pieces, and the PDF split job started from them.
class PdfSplitForm : public ToolForm
{
    Q_OBJECT

public:
    explicit PdfSplitForm(QWidget *parent = nullptr);
    ~PdfSplitForm() override;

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
    void on_gbInPage_clicked(bool checked);

protected:
    void saveConfig() override;
    FileTask *createTask() override;

private:
    void connectControls();
    void loadConfig();

    std::unique_ptr<Ui::PdfSplitForm> ui;
};
