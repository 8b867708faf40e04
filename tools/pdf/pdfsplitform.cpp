/*
 * Binds the PDF split tab's widgets to the shared pdfSplit settings, keeps the two cut counts
 * enabled only as their check boxes and the in-page group allow, checks the chosen ways before a
 * job starts, and hands each new PdfSplitTask a copy of the settings. Controls are connected
 * before loadConfig runs, and loadConfig sets the counts' enabled state itself afterwards.
 */
#include "tools/pdf/pdfsplitform.h"
#include "ui_pdfsplitform.h"

#include "config/cfgstore.h"
#include "tools/pdf/pdfsplittask.h"

namespace {

CfgPdfSplit &section()
{
    return CfgStore::instance()->pdfSplit;
}

} // namespace

PdfSplitForm::PdfSplitForm(QWidget *parent)
    : PageSplitForm(Tool::PdfSplit, QStringLiteral("PDF文件 (*.pdf);;所有文件 (*.*)"), parent)
    , ui(std::make_unique<Ui::PdfSplitForm>())
{
    ui->setupUi(this);
    connectControls();
    loadConfig();
}

PdfSplitForm::~PdfSplitForm() = default;

void PdfSplitForm::connectControls()
{
    bindPageWidgets({ui->twFiles, ui->lbInfo, ui->btStart, ui->btStop, ui->lePath, ui->gbWholePage, ui->rbEachPage,
                     ui->sbEachCount, ui->rbGapPage, ui->sbGapCount, ui->rbSpecialPage, ui->leSpecialStr,
                     ui->cbFileHasPassword, ui->leFilePassword});
    // These follow the check box alone; the in-page group's state is combined in only by
    // loadConfig and on_gbInPage_clicked.
    connect(ui->cbVerticalSplit, &QCheckBox::toggled, ui->sbVerticalCount, &QWidget::setEnabled);
    connect(ui->cbHorizontalSplit, &QCheckBox::toggled, ui->sbHorizontalCount, &QWidget::setEnabled);
}

void PdfSplitForm::loadConfig()
{
    const CfgPdfSplit &cfg = section();
    loadPageKeys(cfg);
    ui->gbInPage->setChecked(cfg.InPage);
    ui->cbVerticalSplit->setChecked(cfg.VerticalSplit);
    ui->sbVerticalCount->setValue(cfg.VerticalCount);
    ui->cbHorizontalSplit->setChecked(cfg.HorizontalSplit);
    ui->sbHorizontalCount->setValue(cfg.HorizontalCount);

    // Set after the values, because setChecked above fires the toggled connections, which ignore
    // whether the group is checked.
    const bool inPage = ui->gbInPage->isChecked();
    ui->sbVerticalCount->setEnabled(inPage && ui->cbVerticalSplit->isChecked());
    ui->sbHorizontalCount->setEnabled(inPage && ui->cbHorizontalSplit->isChecked());
}

void PdfSplitForm::saveConfig()
{
    CfgPdfSplit &cfg = section();
    savePageKeys(cfg);
    cfg.InPage = ui->gbInPage->isChecked();
    cfg.VerticalSplit = ui->cbVerticalSplit->isChecked();
    cfg.VerticalCount = ui->sbVerticalCount->value();
    cfg.HorizontalSplit = ui->cbHorizontalSplit->isChecked();
    cfg.HorizontalCount = ui->sbHorizontalCount->value();
}

FileTask *PdfSplitForm::createTask()
{
    auto *task = new PdfSplitTask;
    task->cfg = section();
    return task;
}

QString &PdfSplitForm::lastPath()
{
    return section().LastPath;
}

// Empty when the ways are usable, else the first problem found: no way at all, then the whole-page
// way's own check, then an in-page cut without a direction.
QString PdfSplitForm::checkWays() const
{
    const bool whole = ui->gbWholePage->isChecked();
    const bool inPage = ui->gbInPage->isChecked();
    if (!whole && !inPage)
        return QStringLiteral("请至少选择一种分割方式。");
    const QString wholePageWay = checkWholePageWay();
    if (!wholePageWay.isEmpty())
        return wholePageWay;
    if (inPage && !ui->cbVerticalSplit->isChecked() && !ui->cbHorizontalSplit->isChecked())
        return QStringLiteral("页内分割时，请至少选择一种页内分割方式（横着或竖着分割）。");
    return QString();
}

void PdfSplitForm::on_gbInPage_clicked(bool checked)
{
    // Only a check needs work here: each count whose check box is ticked is enabled again.
    if (!checked)
        return;
    if (ui->cbVerticalSplit->isChecked())
        ui->sbVerticalCount->setEnabled(true);
    if (ui->cbHorizontalSplit->isChecked())
        ui->sbHorizontalCount->setEnabled(true);
}
