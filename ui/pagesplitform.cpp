/*
 * Shared handlers of the split forms: bindPageWidgets wires the layout once, so that each way's
 * input and the password follow their buttons. loadPageKeys relies on setRadio and
 * enablePageInputs to mirror the stored options. Start checks the documents and the folder before
 * the subclass's checkWays. The add and folder dialogs feed addFiles and setOutputFolder, which
 * keep the output folder and the section's LastPath in step.
 */
#include "ui/pagesplitform.h"

#include "util/pathutil.h"

#include <QFileDialog>
#include <QHeaderView>

PageSplitForm::PageSplitForm(Tool tool, const QString &fileFilter, QWidget *parent)
    : ToolForm(tool, parent)
    , m_fileFilter(fileFilter)
{
}

PageSplitForm::~PageSplitForm() = default;

void PageSplitForm::bindPageWidgets(const Widgets &widgets)
{
    m_w = widgets;
    m_w.files->header()->setSectionsMovable(false);
    m_w.files->setColumnWidth(0, 400);
    connect(m_w.eachPage, &QRadioButton::toggled, m_w.eachCount, &QWidget::setEnabled);
    connect(m_w.gapPage, &QRadioButton::toggled, m_w.gapCount, &QWidget::setEnabled);
    connect(m_w.specialPage, &QRadioButton::toggled, m_w.specialStr, &QWidget::setEnabled);
    connect(m_w.hasPassword, &QCheckBox::toggled, m_w.password, &QWidget::setEnabled);
    bindProtocolWidgets(m_w.files, m_w.info, m_w.start, m_w.stop);
    restoreFormGeometry();
}

void PageSplitForm::setRadio(QRadioButton *button, bool checked)
{
    // A check, or a clear of a button that is already unchecked, goes straight through. Checking
    // an auto-exclusive button unchecks its siblings, so at most one way stays set.
    if (checked || !button->isChecked()) {
        button->setChecked(checked);
        return;
    }
    // Qt refuses to uncheck the checked button of an auto-exclusive group, so exclusion is lifted
    // for the clear and restored afterwards.
    button->setAutoExclusive(false);
    button->setChecked(false);
    button->setAutoExclusive(true);
}

void PageSplitForm::enablePageInputs()
{
    // Each way's input is enabled only while the group is checked and its own radio is set. For
    // example, with the group checked and gapPage set, only gapCount is enabled.
    const bool whole = m_w.wholePage->isChecked();
    m_w.eachCount->setEnabled(whole && m_w.eachPage->isChecked());
    m_w.gapCount->setEnabled(whole && m_w.gapPage->isChecked());
    m_w.specialStr->setEnabled(whole && m_w.specialPage->isChecked());
    m_w.password->setEnabled(m_w.hasPassword->isChecked());
}

QString PageSplitForm::checkWholePageWay() const
{
    if (m_w.wholePage->isChecked() && !m_w.eachPage->isChecked() && !m_w.gapPage->isChecked()
        && !m_w.specialPage->isChecked())
        return QStringLiteral("整页分割时，请至少选择一种整页分割方式。");
    return QString();
}

void PageSplitForm::on_btStart_clicked()
{
    QString problem;
    // Documents first, then the folder, then the subclass's way checks. Only the first failing
    // message is shown, and nothing starts.
    if (m_w.files->topLevelItemCount() == 0)
        problem = QStringLiteral("请选择要分割的文件。");
    else if (m_w.folder->text().isEmpty())
        problem = QStringLiteral("请选择分割后文件的保存目录。");
    else
        problem = checkWays();
    if (!problem.isEmpty()) {
        showCheckMessage(problem);
        return;
    }
    startRun();
}

void PageSplitForm::on_btStop_clicked()
{
    stopRun();
}

void PageSplitForm::on_btAddFile_clicked()
{
    addFiles(QFileDialog::getOpenFileNames(this, QStringLiteral("请选择一个或多个要分割的文件"), lastPath(),
                                           m_fileFilter));
}

void PageSplitForm::addFiles(const QStringList &chosen)
{
    m_w.files->addFiles(chosen);
    // A document at the root gives no folder: the next one may.
    for (int i = 0; i < chosen.size() && m_w.folder->text().isEmpty(); ++i) {
        const QString folder = dirOf(nativeSeparators(chosen.at(i)));
        m_w.folder->setText(folder);
        lastPath() = folder;
    }
}

void PageSplitForm::on_btSelPath_clicked()
{
    setOutputFolder(QFileDialog::getExistingDirectory(this, QStringLiteral("请选择保存分割文件的目录"), lastPath(),
                                                      QFileDialog::ShowDirsOnly));
}

void PageSplitForm::setOutputFolder(const QString &chosen)
{
    if (chosen.isEmpty())
        return;
    // The chosen folder itself, not its parent, becomes LastPath.
    const QString folder = nativeSeparators(chosen);
    m_w.folder->setText(folder);
    lastPath() = folder;
}

void PageSplitForm::on_gbWholePage_clicked(bool checked)
{
    // The group re-enables only what it disabled itself; the way's input
    // was disabled by the form.
    if (!checked)
        return;
    // The radios exclude each other, so at most one branch applies.
    if (m_w.eachPage->isChecked())
        m_w.eachCount->setEnabled(true);
    else if (m_w.gapPage->isChecked())
        m_w.gapCount->setEnabled(true);
    else if (m_w.specialPage->isChecked())
        m_w.specialStr->setEnabled(true);
}
