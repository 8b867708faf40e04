/*
 * Connects the text split tab's widgets to the textSplit section of the shared configuration
 * store. loadConfig fills the widgets from that section, and saveConfig writes them back and adds
 * the separators to their histories. createTask copies the section into a new TextSplitTask, so a
 * task sees the widgets' values only once saveConfig has stored them. Checkboxes and radio buttons
 * enable the widgets they govern, and two history menus fill the separator fields.
 */
#include "tools/text/textsplitform.h"
#include "ui_textsplitform.h"

#include "config/cfgstore.h"
#include "tools/text/textsplittask.h"
#include "util/pathutil.h"

#include <QAction>
#include <QFileDialog>
#include <QHeaderView>
#include <QMenu>

namespace {

// Every settings read and write in this form goes through this one section of the singleton store.
CfgTextSplit &section()
{
    return CfgStore::instance()->textSplit;
}

} // namespace

TextSplitForm::TextSplitForm(QWidget *parent)
    : ToolForm(Tool::TextSplit, parent)
    , ui(std::make_unique<Ui::TextSplitForm>())
{
    ui->setupUi(this);
    bindProtocolWidgets(ui->twFiles, ui->lbInfo, ui->btStartSplit, ui->btStopSplit);
    // The first column is 400 pixels wide, and the columns cannot be reordered.
    ui->twFiles->header()->resizeSection(0, 400);
    ui->twFiles->header()->setSectionsMovable(false);

    // toggled fires on every change of checked state, whether from the user or from setChecked, so
    // each widget follows its button from then on.
    const auto enableWhileChecked = [](QAbstractButton *sender, std::initializer_list<QWidget *> widgets) {
        for (QWidget *w : widgets)
            connect(sender, &QAbstractButton::toggled, w, &QWidget::setEnabled);
    };
    enableWhileChecked(ui->rbWithFileNum, {ui->sbFileNum, ui->cbPartExpandLineEnd});
    enableWhileChecked(ui->rbWithFileSize, {ui->cbFileSize, ui->cbPartExpandLineEnd});
    enableWhileChecked(ui->rbWithFileLine, {ui->sbFileLine, ui->cbIgnoreEmptyLine});
    enableWhileChecked(ui->rbWithSeparateString,
                       {ui->leSeparateString, ui->btSelSeparateString, ui->cbSeparateStringPlace});
    enableWhileChecked(ui->rbWithSeparateRegex,
                       {ui->leSeparateRegex, ui->btSelSeparateRegex, ui->cbSeparateStringPlace});
    enableWhileChecked(ui->cbPartHeadAddText, {ui->tePartHeadText});
    enableWhileChecked(ui->cbPartTailAddText, {ui->tePartTailText});
    // clicked fires only for the user's clicks, never for setChecked.
    for (QRadioButton *way : wayButtons())
        connect(way, &QAbstractButton::clicked, this, &TextSplitForm::slot_split_way_clicked);

    // The menus are built once, here; history that saveConfig adds later appears only in a form
    // constructed afterwards.
    m_sepStrMenu = makeHistoryMenu(section().SepStrHis);
    m_sepRegexMenu = makeHistoryMenu(section().SepRegexHis);
    ui->btSelSeparateString->setMenu(m_sepStrMenu);
    ui->btSelSeparateRegex->setMenu(m_sepRegexMenu);
    connect(m_sepStrMenu, &QMenu::triggered, this, &TextSplitForm::slot_sel_sep_str);
    connect(m_sepRegexMenu, &QMenu::triggered, this, &TextSplitForm::slot_sel_sep_regex);

    restoreFormGeometry();
    // This comes last because loadConfig ends in slot_split_way_clicked, which reads both menus.
    loadConfig();
}

TextSplitForm::~TextSplitForm() = default;

// The order must follow SplitWay as TextSplitter reads it: 1 part count, 2 size, 3 lines, 4
// string, 5 regex.
QVector<QRadioButton *> TextSplitForm::wayButtons() const
{
    // Indexed by "SplitWay" minus one.
    return {ui->rbWithFileNum, ui->rbWithFileSize, ui->rbWithFileLine, ui->rbWithSeparateString,
            ui->rbWithSeparateRegex};
}

QMenu *TextSplitForm::makeHistoryMenu(const QStringList &history)
{
    auto *menu = new QMenu(this);
    for (const QString &entry : history) {
        // The label shows at most the first 20 characters; the whole entry rides in the action's
        // data, which slot_sel_sep_str and slot_sel_sep_regex put into the field.
        QAction *action = menu->addAction(entry.left(20));
        action->setData(entry);
    }
    return menu;
}

void TextSplitForm::loadConfig()
{
    CfgTextSplit &c = section();
    normalizeSplitPaths(c);
    ui->lePath->setText(c.Path);
    const auto ways = wayButtons();
    // A stored way outside 1..5 checks the first button, so for example 0 or 6 selects splitting
    // by part count.
    ways[(c.SplitWay >= 1 && c.SplitWay <= ways.size()) ? c.SplitWay - 1 : 0]->setChecked(true);
    ui->sbFileNum->setValue(c.PartNum);
    ui->cbFileSize->setCurrentText(c.PartSize);
    ui->sbFileLine->setValue(c.PartLine);
    ui->leSeparateString->setText(c.SeparateString);
    ui->leSeparateRegex->setText(c.SeparateRegex);
    ui->cbPartExpandLineEnd->setChecked(c.PartExpandLineEnd);
    ui->cbIgnoreEmptyLine->setChecked(c.IgnoreEmptyLine);
    ui->cbSeparateStringPlace->setCurrentIndex(c.SeparateStringPlace);
    ui->cbPartHeadAddText->setChecked(c.PartHeadAddText);
    ui->tePartHeadText->setPlainText(c.PartHeadText);
    ui->cbPartTailAddText->setChecked(c.PartTailAddText);
    ui->tePartTailText->setPlainText(c.PartTailText);
    // Called directly, since the setChecked above emits no clicked signal.
    slot_split_way_clicked();
}

void TextSplitForm::saveConfig()
{
    CfgTextSplit &c = section();
    c.Path = ui->lePath->text();
    const auto ways = wayButtons();
    // If no button is checked, SplitWay keeps the value it had.
    for (int i = 0; i < ways.size(); ++i) {
        if (ways[i]->isChecked())
            c.SplitWay = i + 1;
    }
    c.PartNum = ui->sbFileNum->value();
    c.PartSize = ui->cbFileSize->currentText();
    c.PartLine = ui->sbFileLine->value();
    c.SeparateString = ui->leSeparateString->text();
    c.SeparateRegex = ui->leSeparateRegex->text();
    c.PartExpandLineEnd = ui->cbPartExpandLineEnd->isChecked();
    c.IgnoreEmptyLine = ui->cbIgnoreEmptyLine->isChecked();
    c.SeparateStringPlace = ui->cbSeparateStringPlace->currentIndex();
    c.PartHeadAddText = ui->cbPartHeadAddText->isChecked();
    c.PartHeadText = ui->tePartHeadText->toPlainText();
    c.PartTailAddText = ui->cbPartTailAddText->isChecked();
    c.PartTailText = ui->tePartTailText->toPlainText();
    c.splitFiles = ui->twFiles->rowPaths();
    c.addSepStrHistory(c.SeparateString);
    c.addSepRegexHistory(c.SeparateRegex);
    normalizeSplitPaths(c);
}

FileTask *TextSplitForm::createTask()
{
    // The task takes its own copy of the section, so edits made in the form after this call do not
    // reach it; it is created without a parent.
    auto *task = new TextSplitTask;
    task->config = section();
    return task;
}

void TextSplitForm::slot_sel_sep_str(QAction *action)
{
    if (action)
        ui->leSeparateString->setText(action->data().toString());
}

void TextSplitForm::slot_sel_sep_regex(QAction *action)
{
    if (action)
        ui->leSeparateRegex->setText(action->data().toString());
}

void TextSplitForm::slot_split_way_clicked()
{
    // A history button with nothing to offer stays disabled, even while its way is chosen.
    ui->btSelSeparateString->setEnabled(ui->rbWithSeparateString->isChecked()
                                        && !m_sepStrMenu->actions().isEmpty());
    ui->btSelSeparateRegex->setEnabled(ui->rbWithSeparateRegex->isChecked()
                                       && !m_sepRegexMenu->actions().isEmpty());
}

void TextSplitForm::on_btStartSplit_clicked()
{
    startRun();
}

void TextSplitForm::on_btStopSplit_clicked()
{
    stopRun();
}

void TextSplitForm::on_btSelFile_clicked()
{
    const QStringList files = QFileDialog::getOpenFileNames(this, QStringLiteral("请选择一个或多个要分割的文件"),
                                                            section().LastPath, QStringLiteral("所有文件 (*.*)"));
    ui->twFiles->addFiles(files);
    // The output folder is filled in only while the field is empty, using the folder of the first
    // chosen file, and it is stored in the section at once as well as shown in the field.
    if (!files.isEmpty() && ui->lePath->text().isEmpty()) {
        const QString folder = nativeSeparators(dirOf(files.first()));
        ui->lePath->setText(folder);
        section().Path = folder;
    }
}

void TextSplitForm::on_btSelPath_clicked()
{
    QString folder = QFileDialog::getExistingDirectory(this, QStringLiteral("请选择文件保存的目录"), section().Path,
                                                       QFileDialog::ShowDirsOnly | QFileDialog::DontResolveSymlinks);
    // A cancelled dialog returns an empty string and leaves the folder as it was.
    if (folder.isEmpty())
        return;
    // Stored with native separators, the same form on_btSelFile_clicked uses.
    folder = nativeSeparators(folder);
    ui->lePath->setText(folder);
    section().Path = folder;
}

// Meta-object compiled here, not in one shared object: the jobs then link without the forms.
#include "moc_textsplitform.cpp"
