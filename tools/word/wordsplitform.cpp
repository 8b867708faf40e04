#include "tools/word/wordsplitform.h"
#include "ui_wordsplitform.h"

#include "config/cfgstore.h"
#include "tools/word/wordsplittask.h"
#include "ui/filetreeitem.h"
#include "util/pathutil.h"

#include <QFileDialog>
#include <QHeaderView>

namespace {

CfgWordSplit &section()
{
    return CfgStore::instance()->wordSplit;
}

const QString kFilter = QStringLiteral("DOC文件 (*.doc *.docx);;所有文件 (*.*)");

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

WordSplitForm::WordSplitForm(QWidget *parent)
    : ToolForm(Tool::WordSplit, parent)
    , ui(std::make_unique<Ui::WordSplitForm>())
{
    ui->setupUi(this);
    connectControls();
    bindProtocolWidgets(ui->twFiles, ui->lbInfo, ui->btStart, ui->btStop);
    loadConfig();
}

WordSplitForm::~WordSplitForm() = default;

void WordSplitForm::connectControls()
{
    ui->twFiles->header()->setSectionsMovable(false);
    ui->twFiles->setColumnWidth(0, 400);
    connect(ui->rbEachPage, &QRadioButton::toggled, ui->sbEachCount, &QWidget::setEnabled);
    connect(ui->rbGapPage, &QRadioButton::toggled, ui->sbGapCount, &QWidget::setEnabled);
    connect(ui->rbSpecialPage, &QRadioButton::toggled, ui->leSpecialStr, &QWidget::setEnabled);
    connect(ui->cbFileHasPassword, &QCheckBox::toggled, ui->leFilePassword, &QWidget::setEnabled);
}

void WordSplitForm::loadConfig()
{
    const CfgWordSplit &cfg = section();
    ui->gbWholePage->setChecked(cfg.WholePage);
    setRadio(ui->rbEachPage, cfg.EachPage);
    ui->sbEachCount->setValue(cfg.EachCount);
    setRadio(ui->rbGapPage, cfg.GapPage);
    ui->sbGapCount->setValue(cfg.GapCount);
    setRadio(ui->rbSpecialPage, cfg.SpecialPage);
    ui->leSpecialStr->setText(cfg.SpecialStr);
    ui->cbFileHasPassword->setChecked(cfg.FileHasPassword);
    ui->leFilePassword->setText(cfg.FilePassword);

    const bool whole = ui->gbWholePage->isChecked();
    ui->sbEachCount->setEnabled(whole && ui->rbEachPage->isChecked());
    ui->sbGapCount->setEnabled(whole && ui->rbGapPage->isChecked());
    ui->leSpecialStr->setEnabled(whole && ui->rbSpecialPage->isChecked());
    ui->leFilePassword->setEnabled(ui->cbFileHasPassword->isChecked());
}

void WordSplitForm::saveConfig()
{
    CfgWordSplit &cfg = section();
    cfg.splitFiles = ui->twFiles->rowPaths();
    cfg.SavePath = ui->lePath->text();
    cfg.WholePage = ui->gbWholePage->isChecked();
    cfg.EachPage = ui->rbEachPage->isChecked();
    cfg.EachCount = ui->sbEachCount->value();
    cfg.GapPage = ui->rbGapPage->isChecked();
    cfg.GapCount = ui->sbGapCount->value();
    cfg.SpecialPage = ui->rbSpecialPage->isChecked();
    cfg.SpecialStr = ui->leSpecialStr->text();
    cfg.FileHasPassword = ui->cbFileHasPassword->isChecked();
    cfg.FilePassword = ui->leFilePassword->text();
}

FileTask *WordSplitForm::createTask()
{
    auto *task = new WordSplitTask;
    task->cfg = section();
    return task;
}

void WordSplitForm::on_btStart_clicked()
{
    if (ui->twFiles->topLevelItemCount() == 0) {
        showCheckMessage(QStringLiteral("请选择要分割的文件。"));
        return;
    }
    if (ui->lePath->text().isEmpty()) {
        showCheckMessage(QStringLiteral("请选择分割后文件的保存目录。"));
        return;
    }
    if (!ui->gbWholePage->isChecked()) {
        showCheckMessage(QStringLiteral("请选择分割方式。"));
        return;
    }
    if (!ui->rbEachPage->isChecked() && !ui->rbGapPage->isChecked() && !ui->rbSpecialPage->isChecked()) {
        showCheckMessage(QStringLiteral("整页分割时，请至少选择一种整页分割方式。"));
        return;
    }
    startRun();
}

void WordSplitForm::on_btStop_clicked()
{
    stopRun();
}

void WordSplitForm::on_btAddFile_clicked()
{
    addFiles(QFileDialog::getOpenFileNames(this, QStringLiteral("请选择一个或多个要分割的文件"), section().LastPath,
                                           kFilter));
}

void WordSplitForm::addFiles(const QStringList &chosen)
{
    for (const QString &chosenPath : chosen) {
        const QString path = nativeSeparators(chosenPath);
        auto *row = new FileTreeItem;
        row->setFile(path);
        ui->twFiles->addTopLevelItem(row);
        if (ui->lePath->text().isEmpty()) {
            const QString folder = dirOf(path);
            ui->lePath->setText(folder);
            section().LastPath = folder;
        }
    }
}

void WordSplitForm::on_btSelPath_clicked()
{
    setOutputFolder(QFileDialog::getExistingDirectory(this, QStringLiteral("请选择保存分割文件的目录"),
                                                      section().LastPath, QFileDialog::ShowDirsOnly));
}

void WordSplitForm::setOutputFolder(const QString &chosen)
{
    if (chosen.isEmpty())
        return;
    const QString folder = nativeSeparators(chosen);
    ui->lePath->setText(folder);
    section().LastPath = folder;
}

void WordSplitForm::on_gbWholePage_clicked(bool checked)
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
