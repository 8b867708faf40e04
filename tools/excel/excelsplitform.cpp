/*
 * The split tool's tab. Five radio buttons, each with its own number box, map onto pairs of flag
 * and size fields in the split section through a table of member pointers, so loading and saving
 * are one loop each. Choosing files adds them to the list and, while no output folder is set,
 * takes the first file's folder.
 */
#include "tools/excel/excelsplitform.h"
#include "ui_excelsplitform.h"

#include "config/cfgstore.h"
#include "tools/excel/excelsplittask.h"
#include "util/pathutil.h"

#include <QFileDialog>
#include <QHeaderView>

namespace {

CfgExcelSplit &section()
{
    return CfgStore::instance()->excelSplit;
}

// The way flags and sizes of the section, in the order of the ways.
struct WayKeys
{
    // A pointer to a member, applied to a section with .*, so one loop can reach each way's
    // fields.
    bool CfgExcelSplit::*flag;
    qint32 CfgExcelSplit::*number;
};

// Paired with ways() by index: the two must list the ways in the same order, and a new way needs
// an entry in each.
const WayKeys kWayKeys[] = {
    {&CfgExcelSplit::SplitBySheet, &CfgExcelSplit::SheetNum},
    {&CfgExcelSplit::SplitByLine, &CfgExcelSplit::LineNum},
    {&CfgExcelSplit::SplitByEmptyLine, &CfgExcelSplit::EmptyLineNum},
    {&CfgExcelSplit::SplitByColumn, &CfgExcelSplit::ColumnNum},
    {&CfgExcelSplit::SplitByEmptyColumn, &CfgExcelSplit::EmptyColumnNum},
};

} // namespace

ExcelSplitForm::ExcelSplitForm(QWidget *parent)
    : ToolForm(Tool::ExcelSplit, parent)
    , ui(std::make_unique<Ui::ExcelSplitForm>())
{
    ui->setupUi(this);
    bindProtocolWidgets(ui->twFiles, ui->lbInfo, ui->btStartSplit, ui->btStopSplit);
    ui->twFiles->header()->resizeSection(0, 400);
    ui->twFiles->header()->setSectionsMovable(false);
    // Each number box is enabled only while its own radio button is checked.
    for (const WayWidgets &w : ways())
        connect(w.way, &QAbstractButton::toggled, w.number, &QWidget::setEnabled);
    restoreFormGeometry();
    // Runs before loadConfig and again at the end of saveConfig, so the section is normalized when
    // the form reads it and after it writes it.
    normalizeSplitPaths(section());
    loadConfig();
}

ExcelSplitForm::~ExcelSplitForm() = default;

QVector<ExcelSplitForm::WayWidgets> ExcelSplitForm::ways() const
{
    return {{ui->rbSplitBySheet, ui->sbSheetNum},
            {ui->rbSplitByLine, ui->sbLineNum},
            {ui->rbSplitByEmptyLine, ui->sbEmptyLineNum},
            {ui->rbSplitByColumn, ui->sbColumnNum},
            {ui->rbSplitByEmptyColumn, ui->sbEmptyColumnNum}};
}

void ExcelSplitForm::loadConfig()
{
    const CfgExcelSplit &c = section();
    ui->lePath->setText(c.Path);
    const QVector<WayWidgets> w = ways();
    // Checking one way unchecks the others, unchecking the checked one does
    // nothing: the last way set wins, none set leaves the first.
    for (int i = 0; i < w.size(); ++i) {
        w[i].way->setChecked(c.*kWayKeys[i].flag);
        w[i].number->setValue(c.*kWayKeys[i].number);
    }
}

void ExcelSplitForm::saveConfig()
{
    CfgExcelSplit &c = section();
    c.Path = ui->lePath->text();
    const QVector<WayWidgets> w = ways();
    for (int i = 0; i < w.size(); ++i) {
        // Every flag is written, so the section ends with the checked way true and the others
        // false.
        c.*kWayKeys[i].flag = w[i].way->isChecked();
        c.*kWayKeys[i].number = w[i].number->value();
    }
    c.splitFiles = ui->twFiles->rowPaths();
    normalizeSplitPaths(c);
}

FileTask *ExcelSplitForm::createTask()
{
    auto *task = new ExcelSplitTask;
    task->cfg = section();
    return task;
}

void ExcelSplitForm::on_btSelFile_clicked()
{
    // Opens in LastPath, which this form only reads and never writes.
    const QStringList files = QFileDialog::getOpenFileNames(this, QStringLiteral("请选择一个或多个要分割的文件"),
                                                            section().LastPath,
                                                            QStringLiteral("excel表格文件 (*.xls *.xlsx);;所有文件 (*.*)"));
    // Adds to the list, unlike the join form, which replaces it.
    ui->twFiles->addFiles(files);
    // Only fills an empty folder field, and stores it in the section at once, without waiting for
    // saveConfig.
    if (!files.isEmpty() && ui->lePath->text().isEmpty()) {
        const QString folder = nativeSeparators(dirOf(files.first()));
        ui->lePath->setText(folder);
        section().Path = folder;
    }
}

void ExcelSplitForm::on_btSelPath_clicked()
{
    QString folder = QFileDialog::getExistingDirectory(this, QStringLiteral("请选择文件保存的目录"), section().Path,
                                                       QFileDialog::ShowDirsOnly | QFileDialog::DontResolveSymlinks);
    // A cancelled dialog keeps the previous folder.
    if (folder.isEmpty())
        return;
    folder = nativeSeparators(folder);
    ui->lePath->setText(folder);
    section().Path = folder;
}

void ExcelSplitForm::on_btStartSplit_clicked()
{
    // Unlike the join form, it starts with no checks on the folder or the list.
    startRun();
}

void ExcelSplitForm::on_btStopSplit_clicked()
{
    stopRun();
}
