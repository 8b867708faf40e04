#include "tools/word/wordjoinform.h"
#include "ui_wordjoinform.h"

#include "config/cfgstore.h"
#include "tools/word/wordjointask.h"
#include "ui/filetreeitem.h"
#include "util/pathutil.h"

#include <QFileDialog>
#include <QHeaderView>

namespace {

CfgWordJoin &section()
{
    return CfgStore::instance()->wordJoin;
}

const QString kFilter = QStringLiteral("DOC文件 (*.doc *.docx);;所有文件 (*.*)");

} // namespace

WordJoinForm::WordJoinForm(QWidget *parent)
    : ToolForm(Tool::WordJoin, parent)
    , ui(std::make_unique<Ui::WordJoinForm>())
{
    ui->setupUi(this);
    connectControls();
    bindProtocolWidgets(ui->twFiles, ui->lbInfo, ui->btStart, ui->btStop);
    loadConfig();
}

WordJoinForm::~WordJoinForm() = default;

void WordJoinForm::connectControls()
{
    ui->twFiles->header()->setSectionsMovable(false);
    ui->twFiles->setColumnWidth(0, 400);
    connect(ui->cbFileHasPassword, &QCheckBox::toggled, ui->leFilePassword, &QWidget::setEnabled);
}

void WordJoinForm::loadConfig()
{
    const CfgWordJoin &cfg = section();
    ui->leFile->setText(cfg.SaveFilePath);
    ui->cbWholePage->setChecked(cfg.WholePage);
    ui->cbFileHasPassword->setChecked(cfg.FileHasPassword);
    ui->leFilePassword->setText(cfg.FilePassword);
    ui->leFilePassword->setEnabled(ui->cbFileHasPassword->isChecked());
}

void WordJoinForm::saveConfig()
{
    CfgWordJoin &cfg = section();
    cfg.joinFiles = ui->twFiles->rowPaths();
    cfg.SaveFilePath = ui->leFile->text();
    cfg.WholePage = ui->cbWholePage->isChecked();
    cfg.FileHasPassword = ui->cbFileHasPassword->isChecked();
    cfg.FilePassword = ui->leFilePassword->text();
}

FileTask *WordJoinForm::createTask()
{
    auto *task = new WordJoinTask;
    task->cfg = section();
    return task;
}

void WordJoinForm::on_btStart_clicked()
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
        showCheckMessage(QStringLiteral("请选择合并方式。"));
        return;
    }
    startRun();
}

void WordJoinForm::on_btStop_clicked()
{
    stopRun();
}

void WordJoinForm::on_btAddFile_clicked()
{
    addFiles(QFileDialog::getOpenFileNames(this, QStringLiteral("请选择一个或多个要合并的文件"), section().LastPath,
                                           kFilter));
}

void WordJoinForm::addFiles(const QStringList &chosen)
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

void WordJoinForm::on_btSelFile_clicked()
{
    setOutputFile(QFileDialog::getSaveFileName(this, QStringLiteral("请选择合并后的新文件"), section().LastPath, kFilter));
}

void WordJoinForm::setOutputFile(const QString &chosen)
{
    if (chosen.isEmpty())
        return;
    const QString path = nativeSeparators(chosen);
    ui->leFile->setText(path);
    section().LastPath = dirOf(path);
}
