/*
 * Lets the user list source files, choose an output folder and a way of splitting, by part count
 * or by part size, then start or stop the split job. Chosen folders go straight into the config
 * section; the list, count, size and way reach it only in saveConfig, and createTask gives the job
 * that section.
 */
#include "tools/file/filesplitform.h"
#include "ui_filesplitform.h"

#include "config/cfgstore.h"
#include "tools/file/filesplittask.h"
#include "ui/filetreeitem.h"
#include "util/pathutil.h"

#include <QFileDialog>
#include <QHeaderView>

namespace {

CfgFileSplit &section()
{
    return CfgStore::instance()->fileSplit;
}

} // namespace

FileSplitForm::FileSplitForm(QWidget *parent)
    : ToolForm(Tool::FileSplit, parent)
    , ui(std::make_unique<Ui::FileSplitForm>())
{
    ui->setupUi(this);
    ui->twFiles->setColumnWidth(0, 400);
    ui->twFiles->header()->setSectionsMovable(false);
    // Each radio button enables only its own input, so the unused count or size cannot be edited.
    connect(ui->rbWithFileNum, &QRadioButton::toggled, ui->sbFileCount, &QWidget::setEnabled);
    connect(ui->rbWithFileSize, &QRadioButton::toggled, ui->cbFileSize, &QWidget::setEnabled);
    bindProtocolWidgets(ui->twFiles, ui->lbInfo, ui->btStartSplit, ui->btStopSplit);
    restoreFormGeometry();

    CfgFileSplit &cfg = section();
    normalizeSplitPaths(cfg);
    ui->lePath->setText(cfg.Path);
    // A stored way of 1 selects splitting by count; any other value selects splitting by size.
    if (cfg.SplitWay == 1)
        ui->rbWithFileNum->setChecked(true);
    else
        ui->rbWithFileSize->setChecked(true);
    // A stored count outside 1 to 10000 is clamped; 0, for example, shows as 1.
    ui->sbFileCount->setValue(qBound(1, cfg.PartNum, 10000));
    ui->cbFileSize->setEditText(cfg.PartSize);
}

FileSplitForm::~FileSplitForm() = default;

void FileSplitForm::on_btSelFile_clicked()
{
    setSourceFiles(QFileDialog::getOpenFileNames(this, QStringLiteral("请选择一个或多个要分割的文件"),
                                                 section().LastPath, QStringLiteral("所有文件 (*.*)")));
}

void FileSplitForm::setSourceFiles(const QStringList &chosen)
{
    QStringList paths = chosen;
    nativeSeparators(paths);
    // A new choice replaces the whole list; an empty choice just empties it.
    ui->twFiles->clear();
    QList<QTreeWidgetItem *> rows;
    for (const QString &path : paths) {
        auto *row = new FileTreeItem;
        row->setFile(path);
        rows << row;
    }
    ui->twFiles->addTopLevelItems(rows);
    // The output folder defaults to the first file's folder only when none is set yet.
    if (!paths.isEmpty() && ui->lePath->text().isEmpty()) {
        const QString folder = nativeDirOf(paths.first());
        ui->lePath->setText(folder);
        section().Path = folder;
        section().LastPath = folder;
    }
}

void FileSplitForm::on_btSelPath_clicked()
{
    setOutputFolder(QFileDialog::getExistingDirectory(this, QStringLiteral("请选择文件保存的目录"), section().LastPath,
                                                      QFileDialog::ShowDirsOnly | QFileDialog::DontResolveSymlinks));
}

void FileSplitForm::setOutputFolder(const QString &chosen)
{
    const QString folder = nativeSeparators(chosen);
    // An empty folder, as from a cancelled dialog, changes nothing.
    if (folder.isEmpty())
        return;
    ui->lePath->setText(folder);
    section().Path = folder;
    section().LastPath = folder;
}

void FileSplitForm::on_btStartSplit_clicked()
{
    startRun();
}

void FileSplitForm::on_btStopSplit_clicked()
{
    stopRun();
}

void FileSplitForm::saveConfig()
{
    CfgFileSplit &cfg = section();
    cfg.splitFiles = ui->twFiles->rowPaths();
    cfg.Path = ui->lePath->text();
    // With neither button checked, the stored way is kept as it was.
    if (ui->rbWithFileNum->isChecked())
        cfg.SplitWay = 1;
    else if (ui->rbWithFileSize->isChecked())
        cfg.SplitWay = 2;
    cfg.PartNum = ui->sbFileCount->value();
    cfg.PartSize = ui->cbFileSize->currentText();
    normalizeSplitPaths(cfg);
}

FileTask *FileSplitForm::createTask()
{
    auto *task = new FileSplitTask;
    // The task takes its settings from the config section, not from the widgets.
    task->cfg = section();
    return task;
}

// Meta-object compiled here, not in one shared object: the jobs then link without the forms.
#include "moc_filesplitform.cpp"
