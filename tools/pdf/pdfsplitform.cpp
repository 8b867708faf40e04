#include "tools/pdf/pdfsplitform.h"
#include "ui_pdfsplitform.h"

#include "config/cfgstore.h"
#include "tools/pdf/pdfsplittask.h"
#include "ui/filetreeitem.h"
#include "util/pathutil.h"

#include <QFileDialog>
#include <QHeaderView>

namespace {

CfgPdfSplit &section()
{
    return CfgStore::instance()->pdfSplit;
}

const QString kFilter = QStringLiteral("PDF文件 (*.pdf);;所有文件 (*.*)");

// Radio buttons of one group exclude each other, so a button is cleared with
// its exclusion lifted; the stored options may have none of them set.
void setRadio(QRadioButton *button, bool checked)
{
    if (checked || !button->isChecked()) {
        button->setChecked(checked);
        return;
    }
    button->setAutoExclusive(false);
    button->setChecked(false);
    button->setAutoExclusive(true);
}

} // namespace

PdfSplitForm::PdfSplitForm(QWidget *parent)
    : ToolForm(Tool::PdfSplit, parent)
    , ui(std::make_unique<Ui::PdfSplitForm>())
{
    ui->setupUi(this);
    connectControls();
    bindProtocolWidgets(ui->twFiles, ui->lbInfo, ui->btStart, ui->btStop);
    restoreFormGeometry();
    loadConfig();
}

PdfSplitForm::~PdfSplitForm() = default;

void PdfSplitForm::connectControls()
{
    ui->twFiles->header()->setSectionsMovable(false);
    ui->twFiles->setColumnWidth(0, 400);
    connect(ui->rbEachPage, &QRadioButton::toggled, ui->sbEachCount, &QWidget::setEnabled);
    connect(ui->rbGapPage, &QRadioButton::toggled, ui->sbGapCount, &QWidget::setEnabled);
    connect(ui->rbSpecialPage, &QRadioButton::toggled, ui->leSpecialStr, &QWidget::setEnabled);
    connect(ui->cbVerticalSplit, &QCheckBox::toggled, ui->sbVerticalCount, &QWidget::setEnabled);
    connect(ui->cbHorizontalSplit, &QCheckBox::toggled, ui->sbHorizontalCount, &QWidget::setEnabled);
    connect(ui->cbFileHasPassword, &QCheckBox::toggled, ui->leFilePassword, &QWidget::setEnabled);
}

void PdfSplitForm::loadConfig()
{
    const CfgPdfSplit &cfg = section();
    ui->gbWholePage->setChecked(cfg.WholePage);
    setRadio(ui->rbEachPage, cfg.EachPage);
    ui->sbEachCount->setValue(cfg.EachCount);
    setRadio(ui->rbGapPage, cfg.GapPage);
    ui->sbGapCount->setValue(cfg.GapCount);
    setRadio(ui->rbSpecialPage, cfg.SpecialPage);
    ui->leSpecialStr->setText(cfg.SpecialStr);
    ui->gbInPage->setChecked(cfg.InPage);
    ui->cbVerticalSplit->setChecked(cfg.VerticalSplit);
    ui->sbVerticalCount->setValue(cfg.VerticalCount);
    ui->cbHorizontalSplit->setChecked(cfg.HorizontalSplit);
    ui->sbHorizontalCount->setValue(cfg.HorizontalCount);
    ui->cbFileHasPassword->setChecked(cfg.FileHasPassword);
    ui->leFilePassword->setText(cfg.FilePassword);

    const bool whole = ui->gbWholePage->isChecked();
    const bool inPage = ui->gbInPage->isChecked();
    ui->sbEachCount->setEnabled(whole && ui->rbEachPage->isChecked());
    ui->sbGapCount->setEnabled(whole && ui->rbGapPage->isChecked());
    ui->leSpecialStr->setEnabled(whole && ui->rbSpecialPage->isChecked());
    ui->sbVerticalCount->setEnabled(inPage && ui->cbVerticalSplit->isChecked());
    ui->sbHorizontalCount->setEnabled(inPage && ui->cbHorizontalSplit->isChecked());
    ui->leFilePassword->setEnabled(ui->cbFileHasPassword->isChecked());
}

void PdfSplitForm::saveConfig()
{
    CfgPdfSplit &cfg = section();
    cfg.splitFiles = ui->twFiles->rowPaths();
    cfg.SavePath = ui->lePath->text();
    cfg.WholePage = ui->gbWholePage->isChecked();
    cfg.EachPage = ui->rbEachPage->isChecked();
    cfg.EachCount = ui->sbEachCount->value();
    cfg.GapPage = ui->rbGapPage->isChecked();
    cfg.GapCount = ui->sbGapCount->value();
    cfg.SpecialPage = ui->rbSpecialPage->isChecked();
    cfg.SpecialStr = ui->leSpecialStr->text();
    cfg.InPage = ui->gbInPage->isChecked();
    cfg.VerticalSplit = ui->cbVerticalSplit->isChecked();
    cfg.VerticalCount = ui->sbVerticalCount->value();
    cfg.HorizontalSplit = ui->cbHorizontalSplit->isChecked();
    cfg.HorizontalCount = ui->sbHorizontalCount->value();
    cfg.FileHasPassword = ui->cbFileHasPassword->isChecked();
    cfg.FilePassword = ui->leFilePassword->text();
}

FileTask *PdfSplitForm::createTask()
{
    auto *task = new PdfSplitTask;
    task->cfg = section();
    return task;
}

void PdfSplitForm::on_btStart_clicked()
{
    if (ui->twFiles->topLevelItemCount() == 0) {
        showCheckMessage(QStringLiteral("请选择要分割的文件。"));
        return;
    }
    if (ui->lePath->text().isEmpty()) {
        showCheckMessage(QStringLiteral("请选择分割后文件的保存目录。"));
        return;
    }
    const bool whole = ui->gbWholePage->isChecked();
    const bool inPage = ui->gbInPage->isChecked();
    if (!whole && !inPage) {
        showCheckMessage(QStringLiteral("请至少选择一种分割方式。"));
        return;
    }
    if (whole && !ui->rbEachPage->isChecked() && !ui->rbGapPage->isChecked() && !ui->rbSpecialPage->isChecked()) {
        showCheckMessage(QStringLiteral("整页分割时，请至少选择一种整页分割方式。"));
        return;
    }
    if (inPage && !ui->cbVerticalSplit->isChecked() && !ui->cbHorizontalSplit->isChecked()) {
        showCheckMessage(QStringLiteral("页内分割时，请至少选择一种页内分割方式（横着或竖着分割）。"));
        return;
    }
    startRun();
}

void PdfSplitForm::on_btStop_clicked()
{
    stopRun();
}

void PdfSplitForm::on_btAddFile_clicked()
{
    addFiles(QFileDialog::getOpenFileNames(this, QStringLiteral("请选择一个或多个要分割的文件"), section().LastPath,
                                           kFilter));
}

void PdfSplitForm::addFiles(const QStringList &chosen)
{
    QStringList paths = chosen;
    nativeSeparators(paths);
    for (const QString &path : qAsConst(paths)) {
        auto *row = new FileTreeItem;
        row->setFile(path);
        ui->twFiles->addTopLevelItem(row);
    }
    if (!paths.isEmpty() && ui->lePath->text().isEmpty()) {
        const QString folder = dirOf(paths.first());
        ui->lePath->setText(folder);
        section().LastPath = folder;
    }
}

void PdfSplitForm::on_btSelPath_clicked()
{
    setOutputFolder(QFileDialog::getExistingDirectory(this, QStringLiteral("请选择保存分割文件的目录"),
                                                      section().LastPath, QFileDialog::ShowDirsOnly));
}

void PdfSplitForm::setOutputFolder(const QString &chosen)
{
    if (chosen.isEmpty())
        return;
    const QString folder = nativeSeparators(chosen);
    ui->lePath->setText(folder);
    section().LastPath = folder;
}

void PdfSplitForm::on_gbWholePage_clicked(bool checked)
{
    // The group re-enables only what it disabled itself; the way's input
    // was disabled by the form.
    if (!checked)
        return;
    if (ui->rbEachPage->isChecked())
        ui->sbEachCount->setEnabled(true);
    else if (ui->rbGapPage->isChecked())
        ui->sbGapCount->setEnabled(true);
    else if (ui->rbSpecialPage->isChecked())
        ui->leSpecialStr->setEnabled(true);
}

void PdfSplitForm::on_gbInPage_clicked(bool checked)
{
    if (!checked)
        return;
    if (ui->cbVerticalSplit->isChecked())
        ui->sbVerticalCount->setEnabled(true);
    if (ui->cbHorizontalSplit->isChecked())
        ui->sbHorizontalCount->setEnabled(true);
}
