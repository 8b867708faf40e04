#include "tools/pdf/pdfjoinform.h"
#include "ui_pdfjoinform.h"

#include "config/cfgstore.h"
#include "tools/pdf/pdfjointask.h"
#include "ui/filetreeitem.h"
#include "util/pathutil.h"

#include <QFileDialog>
#include <QHeaderView>

namespace {

CfgPdfJoin &section()
{
    return CfgStore::instance()->pdfJoin;
}

const QString kFilter = QStringLiteral("PDF文件 (*.pdf);;所有文件 (*.*)");

} // namespace

PdfJoinForm::PdfJoinForm(QWidget *parent)
    : ToolForm(Tool::PdfJoin, parent)
    , ui(std::make_unique<Ui::PdfJoinForm>())
{
    ui->setupUi(this);
    connectControls();
    bindProtocolWidgets(ui->twFiles, ui->lbInfo, ui->btStart, ui->btStop);
    restoreFormGeometry();
    loadConfig();
}

PdfJoinForm::~PdfJoinForm() = default;

void PdfJoinForm::connectControls()
{
    ui->twFiles->header()->setSectionsMovable(false);
    ui->twFiles->setColumnWidth(0, 400);
    connect(ui->cbFileHasPassword, &QCheckBox::toggled, ui->leFilePassword, &QWidget::setEnabled);
}

void PdfJoinForm::loadConfig()
{
    const CfgPdfJoin &cfg = section();
    ui->leFile->setText(cfg.SaveFilePath);
    ui->cbWholePage->setChecked(cfg.WholePage);
    ui->cbFileHasPassword->setChecked(cfg.FileHasPassword);
    ui->leFilePassword->setText(cfg.FilePassword);
    ui->leFilePassword->setEnabled(ui->cbFileHasPassword->isChecked());
}

void PdfJoinForm::saveConfig()
{
    CfgPdfJoin &cfg = section();
    cfg.joinFiles = ui->twFiles->rowPaths();
    cfg.SaveFilePath = ui->leFile->text();
    cfg.WholePage = ui->cbWholePage->isChecked();
    cfg.InPage = false;
    cfg.FileHasPassword = ui->cbFileHasPassword->isChecked();
    cfg.FilePassword = ui->leFilePassword->text();
}

FileTask *PdfJoinForm::createTask()
{
    auto *task = new PdfJoinTask;
    task->cfg = section();
    return task;
}

void PdfJoinForm::on_btStart_clicked()
{
    if (ui->twFiles->topLevelItemCount() == 0) {
        showCheckMessage(QStringLiteral("请选择要合并的文件。"));
        return;
    }
    if (ui->leFile->text().isEmpty()) {
        showCheckMessage(QStringLiteral("请选择合并后的新文件。"));
        return;
    }
    if (!ui->cbWholePage->isChecked()) {
        showCheckMessage(QStringLiteral("请选择一种合并方式。"));
        return;
    }
    startRun();
}

void PdfJoinForm::on_btStop_clicked()
{
    stopRun();
}

void PdfJoinForm::on_btAddFile_clicked()
{
    addFiles(QFileDialog::getOpenFileNames(this, QStringLiteral("请选择一个或多个要合并的文件"), section().LastPath,
                                           kFilter));
}

void PdfJoinForm::addFiles(const QStringList &chosen)
{
    for (const QString &chosenPath : chosen) {
        const QString path = nativeSeparators(chosenPath);
        auto *row = new FileTreeItem;
        row->setFile(path);
        ui->twFiles->addTopLevelItem(row);
        if (section().LastPath.isEmpty())
            section().LastPath = dirOf(path);
    }
}

void PdfJoinForm::on_btSelFile_clicked()
{
    setOutputFile(QFileDialog::getSaveFileName(this, QStringLiteral("请选择合并后的新文件"), section().LastPath, kFilter));
}

void PdfJoinForm::setOutputFile(const QString &chosen)
{
    if (chosen.isEmpty())
        return;
    const QString path = nativeSeparators(chosen);
    ui->leFile->setText(path);
    section().LastPath = dirOf(path);
}
