/*
 * Builds the Word join tab on the shared page-join form: the constructor binds the widgets to the
 * base class and loads their values from the store's wordJoin section, which saveConfig writes
 * back.
 */
#include "tools/word/wordjoinform.h"
#include "ui_wordjoinform.h"

#include "config/cfgstore.h"
#include "tools/word/wordjointask.h"

namespace {

CfgWordJoin &section()
{
    return CfgStore::instance()->wordJoin;
}

} // namespace

WordJoinForm::WordJoinForm(QWidget *parent)
    : PageJoinForm(Tool::WordJoin,
                   {QStringLiteral("DOC文件 (*.doc *.docx);;所有文件 (*.*)"), QStringLiteral("请选择合并方式。")}, parent)
    , ui(std::make_unique<Ui::WordJoinForm>())
{
    ui->setupUi(this);
    bindPageWidgets({ui->twFiles, ui->lbInfo, ui->btStart, ui->btStop, ui->leFile, ui->cbWholePage,
                     ui->cbFileHasPassword, ui->leFilePassword});
    loadPageKeys(section());
}

WordJoinForm::~WordJoinForm() = default;

void WordJoinForm::saveConfig()
{
    savePageKeys(section());
}

FileTask *WordJoinForm::createTask()
{
    auto *task = new WordJoinTask;
    // The section is copied by value into the task, so edits made in the form after Start do not
    // reach a running join.
    task->cfg = section();
    return task;
}

QString &WordJoinForm::lastPath()
{
    return section().LastPath;
}
