/*
 * Shared handlers of the join forms: bindPageWidgets wires the built layout once and hands the
 * list, status label and buttons to ToolForm. Start runs only after its checks pass. The two file
 * dialogs feed addFiles and setOutputFile, which also keep the section's LastPath so that the next
 * dialog opens there.
 */
#include "ui/pagejoinform.h"

#include "util/pathutil.h"

#include <QFileDialog>
#include <QHeaderView>

PageJoinForm::PageJoinForm(Tool tool, const Texts &texts, QWidget *parent)
    : ToolForm(tool, parent)
    , m_texts(texts)
{
}

PageJoinForm::~PageJoinForm() = default;

void PageJoinForm::bindPageWidgets(const Widgets &widgets)
{
    m_w = widgets;
    m_w.files->header()->setSectionsMovable(false);
    m_w.files->setColumnWidth(0, 400);
    connect(m_w.hasPassword, &QCheckBox::toggled, m_w.password, &QWidget::setEnabled);
    bindProtocolWidgets(m_w.files, m_w.info, m_w.start, m_w.stop);
    restoreFormGeometry();
}

void PageJoinForm::on_btStart_clicked()
{
    // The checks run in this order and only the first failing message is shown. Whole page is the
    // one way of joining, so an unchecked box means no way at all.
    QString problem;
    if (m_w.files->topLevelItemCount() == 0)
        problem = QStringLiteral("请选择要合并的文件。");
    else if (m_w.outputFile->text().isEmpty())
        problem = QStringLiteral("请选择合并后的新文件。");
    else if (!m_w.wholePage->isChecked())
        problem = m_texts.noWayMessage;
    if (!problem.isEmpty()) {
        showCheckMessage(problem);
        return;
    }
    startRun();
}

void PageJoinForm::on_btStop_clicked()
{
    stopRun();
}

void PageJoinForm::on_btAddFile_clicked()
{
    addFiles(QFileDialog::getOpenFileNames(this, QStringLiteral("请选择一个或多个要合并的文件"), lastPath(),
                                           m_texts.fileFilter));
}

void PageJoinForm::addFiles(const QStringList &chosen)
{
    m_w.files->addFiles(chosen);
    // lastPath() is a reference into the section, so the assignment stores it. The loop stops as
    // soon as it is set, and tries later documents only while the folder found is still empty.
    for (int i = 0; i < chosen.size() && lastPath().isEmpty(); ++i)
        lastPath() = dirOf(nativeSeparators(chosen.at(i)));
}

void PageJoinForm::on_btSelFile_clicked()
{
    setOutputFile(
        QFileDialog::getSaveFileName(this, QStringLiteral("请选择合并后的新文件"), lastPath(), m_texts.fileFilter));
}

void PageJoinForm::setOutputFile(const QString &chosen)
{
    if (chosen.isEmpty())
        return;
    const QString path = nativeSeparators(chosen);
    m_w.outputFile->setText(path);
    // LastPath becomes the output file's folder, not the file itself.
    lastPath() = dirOf(path);
}
