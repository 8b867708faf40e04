/*
 * Builds the text join tab. Each "add text" checkbox is tied to enabling its text box, and the
 * join settings move between the widgets and the shared config section. Inputs are checked before
 * a run, and the task is handed a copy of the saved settings. The file list and the run buttons
 * are bound through the ToolForm base.
 */
#include "tools/text/textjoinform.h"
#include "ui_textjoinform.h"

#include "config/cfgstore.h"
#include "tools/text/textjointask.h"
#include "util/pathutil.h"

#include <QFileDialog>
#include <QHeaderView>

namespace {

// The join settings live in the application-wide store, and every reader and writer here goes
// through this reference.
CfgTextJoin &section()
{
    return CfgStore::instance()->textJoin;
}

} // namespace

TextJoinForm::TextJoinForm(QWidget *parent)
    : ToolForm(Tool::TextJoin, parent)
    , ui(std::make_unique<Ui::TextJoinForm>())
{
    ui->setupUi(this);
    bindProtocolWidgets(ui->twFiles, ui->lbInfo, ui->btStartJoin, ui->btStopJoin);
    // Widens the first column to 400 pixels and keeps the columns from being reordered.
    ui->twFiles->header()->resizeSection(0, 400);
    ui->twFiles->header()->setSectionsMovable(false);
    // Each text box follows its checkbox. These connections come before loadConfig(), so a
    // restored checked state that differs from the form's default also updates the box.
    connect(ui->cbPartHeadAddText, &QAbstractButton::toggled, ui->tePartHeadText, &QWidget::setEnabled);
    connect(ui->cbPartTailAddText, &QAbstractButton::toggled, ui->tePartTailText, &QWidget::setEnabled);
    connect(ui->cbFileHeadAddText, &QAbstractButton::toggled, ui->teFileHeadText, &QWidget::setEnabled);
    connect(ui->cbFileTailAddText, &QAbstractButton::toggled, ui->teFileTailText, &QWidget::setEnabled);
    restoreFormGeometry();
    loadConfig();
}

TextJoinForm::~TextJoinForm() = default;

void TextJoinForm::loadConfig()
{
    CfgTextJoin &c = section();
    // Paths pass through normalizeJoinPaths on both load and save, so the widgets and the store
    // hold the same form.
    normalizeJoinPaths(c);
    ui->leEntireFile->setText(c.EntireFile);
    ui->cbPartHeadAddText->setChecked(c.PartHeadAddText);
    ui->tePartHeadText->setPlainText(c.PartHeadText);
    ui->cbPartTailAddText->setChecked(c.PartTailAddText);
    ui->tePartTailText->setPlainText(c.PartTailText);
    ui->cbFileHeadAddText->setChecked(c.FileHeadAddText);
    ui->teFileHeadText->setPlainText(c.FileHeadText);
    ui->cbFileTailAddText->setChecked(c.FileTailAddText);
    ui->teFileTailText->setPlainText(c.FileTailText);
}

void TextJoinForm::saveConfig()
{
    CfgTextJoin &c = section();
    c.EntireFile = ui->leEntireFile->text();
    c.PartHeadAddText = ui->cbPartHeadAddText->isChecked();
    c.PartHeadText = ui->tePartHeadText->toPlainText();
    c.PartTailAddText = ui->cbPartTailAddText->isChecked();
    c.PartTailText = ui->tePartTailText->toPlainText();
    c.FileHeadAddText = ui->cbFileHeadAddText->isChecked();
    c.FileHeadText = ui->teFileHeadText->toPlainText();
    c.FileTailAddText = ui->cbFileTailAddText->isChecked();
    c.FileTailText = ui->teFileTailText->toPlainText();
    normalizeJoinPaths(c);
}

FileTask *TextJoinForm::createTask()
{
    auto *task = new TextJoinTask;
    // The task gets its own copy of the settings at this moment, so later edits do not reach a
    // running join.
    task->config = section();
    return task;
}

void TextJoinForm::on_btStartJoin_clicked()
{
    // A path made only of whitespace counts as empty.
    if (ui->leEntireFile->text().trimmed().isEmpty()) {
        showCheckMessage(QStringLiteral("请选择合并后的新文件！"));
        return;
    }
    if (ui->twFiles->topLevelItemCount() == 0) {
        showCheckMessage(QStringLiteral("请添加要合并的！"));
        return;
    }
    startRun();
}

void TextJoinForm::on_btStopJoin_clicked()
{
    stopRun();
}

void TextJoinForm::on_btSelEntireFile_clicked()
{
    const QString file = QFileDialog::getSaveFileName(this, QStringLiteral("请选择合并后的新文件"),
                                                      dirOf(section().EntireFile));
    if (!file.isEmpty())
        ui->leEntireFile->setText(nativeSeparators(file));
}

void TextJoinForm::on_btAddFile_clicked()
{
    const QStringList files = QFileDialog::getOpenFileNames(this, QStringLiteral("请选择一个或多个要合并的文件"),
                                                            dirOf(section().EntireFile),
                                                            QStringLiteral("所有文件 (*.*)"));
    // The choice replaces the list, a cancelled one too.
    ui->twFiles->clear();
    ui->twFiles->addFiles(files);
}

// Meta-object compiled here, not in one shared object: the jobs then link without the forms.
#include "moc_textjoinform.cpp"
