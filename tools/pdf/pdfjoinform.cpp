/*
 * Binds the PDF join tab's widgets to the shared pdfJoin settings and hands a copy of them to each
 * new PdfJoinTask.
 */
#include "tools/pdf/pdfjoinform.h"
#include "ui_pdfjoinform.h"

#include "config/cfgstore.h"
#include "tools/pdf/pdfjointask.h"

namespace {

CfgPdfJoin &section()
{
    return CfgStore::instance()->pdfJoin;
}

} // namespace

PdfJoinForm::PdfJoinForm(QWidget *parent)
    : PageJoinForm(Tool::PdfJoin,
                   {QStringLiteral("PDF文件 (*.pdf);;所有文件 (*.*)"), QStringLiteral("请选择一种合并方式。")}, parent)
    , ui(std::make_unique<Ui::PdfJoinForm>())
{
    ui->setupUi(this);
    bindPageWidgets({ui->twFiles, ui->lbInfo, ui->btStart, ui->btStop, ui->leFile, ui->cbWholePage,
                     ui->cbFileHasPassword, ui->leFilePassword});
    // Widgets are bound before the stored keys are loaded into them.
    loadPageKeys(section());
}

PdfJoinForm::~PdfJoinForm() = default;

void PdfJoinForm::saveConfig()
{
    CfgPdfJoin &cfg = section();
    savePageKeys(cfg);
    // No widget of this form places several pages on one.
    cfg.InPage = false;
}

FileTask *PdfJoinForm::createTask()
{
    auto *task = new PdfJoinTask;
    // The task gets its own copy, so edits on the form after this do not reach a running job.
    task->cfg = section();
    return task;
}

QString &PdfJoinForm::lastPath()
{
    return section().LastPath;
}
