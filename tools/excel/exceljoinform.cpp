/*
 * The join tool's tab. It moves the join section of the shared configuration into its widgets and
 * back, keeps each way's options enabled only while that way is checked, and checks the target and
 * the file list before a run. The task it creates gets its own copy of the section.
 */
#include "tools/excel/exceljoinform.h"
#include "ui_exceljoinform.h"

#include "config/cfgstore.h"
#include "tools/excel/exceljointask.h"
#include "util/pathutil.h"

#include <QFileDialog>
#include <QHeaderView>

namespace {

// A reference into the shared store: writes through it change the configuration itself, not a
// copy.
CfgExcelJoin &section()
{
    return CfgStore::instance()->excelJoin;
}

} // namespace

ExcelJoinForm::ExcelJoinForm(QWidget *parent)
    : ToolForm(Tool::ExcelJoin, parent)
    , ui(std::make_unique<Ui::ExcelJoinForm>())
{
    // setupUi must come first, since every line after it uses the widgets it creates.
    ui->setupUi(this);
    bindProtocolWidgets(ui->twFiles, ui->lbInfo, ui->btStartJoin, ui->btStopJoin);
    // The first column, the file path, starts 400 pixels wide.
    ui->twFiles->header()->resizeSection(0, 400);
    ui->twFiles->header()->setSectionsMovable(false);
    // The numbers follow their way, not their check boxes.
    for (QWidget *w : {static_cast<QWidget *>(ui->cbAddEmptyLine), static_cast<QWidget *>(ui->sbEmptyLineNum),
                       static_cast<QWidget *>(ui->cbDeleteHead)})
        connect(ui->rbJoinWithLine, &QAbstractButton::toggled, w, &QWidget::setEnabled);
    // A checkbox enabled here still only counts in saveConfig by its checked state, whatever way
    // is chosen.
    for (QWidget *w : {static_cast<QWidget *>(ui->cbAddEmptyColumn), static_cast<QWidget *>(ui->sbEmptyColumnNum)})
        connect(ui->rbJoinWithColumn, &QAbstractButton::toggled, w, &QWidget::setEnabled);
    restoreFormGeometry();
    loadConfig();
}

ExcelJoinForm::~ExcelJoinForm() = default;

void ExcelJoinForm::loadConfig()
{
    const CfgExcelJoin &c = section();
    ui->leEntireFile->setText(c.EntireFile);
    // JoinWay is 1 for sheets, 2 for rows and 3 for columns; any other value leaves the radio
    // buttons as the form set them.
    if (c.JoinWay == 1)
        ui->rbJoinWithSheet->setChecked(true);
    else if (c.JoinWay == 2)
        ui->rbJoinWithLine->setChecked(true);
    else if (c.JoinWay == 3)
        ui->rbJoinWithColumn->setChecked(true);
    ui->cbAddEmptyLine->setChecked(c.AddEmptyLine);
    ui->sbEmptyLineNum->setValue(c.EmptyLineNum);
    ui->cbDeleteHead->setChecked(c.DeleteHead);
    ui->cbAddEmptyColumn->setChecked(c.AddEmptyColumn);
    ui->sbEmptyColumnNum->setValue(c.EmptyColumnNum);
}

void ExcelJoinForm::saveConfig()
{
    CfgExcelJoin &c = section();
    c.EntireFile = ui->leEntireFile->text();
    // With no way checked, JoinWay keeps its stored value.
    if (ui->rbJoinWithSheet->isChecked())
        c.JoinWay = 1;
    else if (ui->rbJoinWithLine->isChecked())
        c.JoinWay = 2;
    else if (ui->rbJoinWithColumn->isChecked())
        c.JoinWay = 3;
    c.AddEmptyLine = ui->cbAddEmptyLine->isChecked();
    c.EmptyLineNum = ui->sbEmptyLineNum->value();
    c.DeleteHead = ui->cbDeleteHead->isChecked();
    c.AddEmptyColumn = ui->cbAddEmptyColumn->isChecked();
    c.EmptyColumnNum = ui->sbEmptyColumnNum->value();
    // The list itself is stored too, not only the options.
    c.joinFiles = ui->twFiles->rowPaths();
}

FileTask *ExcelJoinForm::createTask()
{
    auto *task = new ExcelJoinTask;
    // cfg is held by value, so this copies the section: edits made on the form after the start do
    // not reach the running task.
    task->cfg = section();
    return task;
}

void ExcelJoinForm::on_btAddFile_clicked()
{
    // The dialog opens in the folder of the chosen output file.
    const QStringList files = QFileDialog::getOpenFileNames(this, QStringLiteral("请选择一个或多个要合并的文件"),
                                                            dirOf(section().EntireFile),
                                                            QStringLiteral("所有文件 (*.*)"));
    // The choice replaces the list, a cancelled one too.
    ui->twFiles->clear();
    ui->twFiles->addFiles(files);
}

void ExcelJoinForm::on_btSelEntireFile_clicked()
{
    const QString file = QFileDialog::getSaveFileName(this, QStringLiteral("请选择合并后的新文件"),
                                                      dirOf(section().EntireFile));
    // A cancelled dialog returns an empty name and leaves the field as it was.
    if (!file.isEmpty())
        ui->leEntireFile->setText(nativeSeparators(file));
}

void ExcelJoinForm::on_btStartJoin_clicked()
{
    // A name made only of spaces counts as no name.
    if (ui->leEntireFile->text().trimmed().isEmpty()) {
        showCheckMessage(QStringLiteral("请选择合并后的新文件！"));
        return;
    }
    // A run needs at least one row in the list.
    if (ui->twFiles->topLevelItemCount() == 0) {
        showCheckMessage(QStringLiteral("请添加要合并的！"));
        return;
    }
    startRun();
}

void ExcelJoinForm::on_btStopJoin_clicked()
{
    stopRun();
}
