/*
 * Builds the Word split tab on the shared page-split form: the widgets are bound to the base
 * class, loaded from and saved to the store's wordSplit section, and copied into each new
 * WordSplitTask at Start.
 */
#include "tools/word/wordsplitform.h"
#include "ui_wordsplitform.h"

#include "config/cfgstore.h"
#include "tools/word/wordsplittask.h"

namespace {

CfgWordSplit &section()
{
    return CfgStore::instance()->wordSplit;
}

} // namespace

WordSplitForm::WordSplitForm(QWidget *parent)
    : PageSplitForm(Tool::WordSplit, QStringLiteral("DOC文件 (*.doc *.docx);;所有文件 (*.*)"), parent)
    , ui(std::make_unique<Ui::WordSplitForm>())
{
    ui->setupUi(this);
    bindPageWidgets({ui->twFiles, ui->lbInfo, ui->btStart, ui->btStop, ui->lePath, ui->gbWholePage, ui->rbEachPage,
                     ui->sbEachCount, ui->rbGapPage, ui->sbGapCount, ui->rbSpecialPage, ui->leSpecialStr,
                     ui->cbFileHasPassword, ui->leFilePassword});
    loadPageKeys(section());
}

WordSplitForm::~WordSplitForm() = default;

void WordSplitForm::saveConfig()
{
    savePageKeys(section());
}

FileTask *WordSplitForm::createTask()
{
    auto *task = new WordSplitTask;
    task->cfg = section();
    return task;
}

QString &WordSplitForm::lastPath()
{
    return section().LastPath;
}

QString WordSplitForm::checkWays() const
{
    // Whole pages are the only way offered here, so an unticked whole-page group leaves no way
    // chosen, and the base check of the page options is then not run.
    if (!ui->gbWholePage->isChecked())
        return QStringLiteral("请选择分割方式。");
    return checkWholePageWay();
}
