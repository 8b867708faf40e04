#pragma once

#include "ui/toolform.h"
#include "ui/xfilelistwidget.h"
#include "ui/xstatuslabel.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QStringList>

/// What the Word and PDF split forms share: the documents, the output
/// folder, the three whole-page ways and the document password, with their
/// handlers, checks and keys. A form adds its layout, its section, its file
/// filter and whatever else it splits by.
class PageSplitForm : public ToolForm
{
    Q_OBJECT

public:
    ~PageSplitForm() override;

    /// What the add button does with the documents its dialog returned: they
    /// are appended, and the first one's folder becomes the output folder
    /// when none is shown.
    void addFiles(const QStringList &paths);
    /// What the folder button does with the folder its dialog returned.
    void setOutputFolder(const QString &folder);

protected:
    /// The widgets of the form's layout that the shared part drives.
    struct Widgets
    {
        XFileListWidget *files = nullptr;
        XStatusLabel *info = nullptr;
        QAbstractButton *start = nullptr;
        QAbstractButton *stop = nullptr;
        QLineEdit *folder = nullptr;
        QGroupBox *wholePage = nullptr;
        QRadioButton *eachPage = nullptr;
        QSpinBox *eachCount = nullptr;
        QRadioButton *gapPage = nullptr;
        QSpinBox *gapCount = nullptr;
        QRadioButton *specialPage = nullptr;
        QLineEdit *specialStr = nullptr;
        QCheckBox *hasPassword = nullptr;
        QLineEdit *password = nullptr;
    };

    /// fileFilter: the filter of the add dialog.
    PageSplitForm(Tool tool, const QString &fileFilter, QWidget *parent);

    /// Once the layout is built: the widgets, the list's settings and the
    /// inputs that follow their buttons.
    void bindPageWidgets(const Widgets &widgets);

    /// The keys that both split sections hold into the widgets, each way's
    /// input and the password then enabled as their buttons say.
    template <typename Cfg>
    void loadPageKeys(const Cfg &cfg);
    /// The same keys back, the documents and the output folder included.
    template <typename Cfg>
    void savePageKeys(Cfg &cfg) const;

    /// The checks of the ways, after those of the documents and the folder:
    /// the message of the first that fails, or empty.
    virtual QString checkWays() const = 0;
    /// The message when the whole-page group is checked without a way.
    QString checkWholePageWay() const;
    /// The "LastPath" of the form's section.
    virtual QString &lastPath() = 0;

private slots:
    void on_btStart_clicked();
    void on_btStop_clicked();
    void on_btAddFile_clicked();
    void on_btSelPath_clicked();
    void on_gbWholePage_clicked(bool checked);

private:
    /// Radio buttons of one group exclude each other, so a button is cleared
    /// with its exclusion lifted; the stored options may have none of them set.
    static void setRadio(QRadioButton *button, bool checked);
    void enablePageInputs();

    QString m_fileFilter;
    Widgets m_w;
};

template <typename Cfg>
void PageSplitForm::loadPageKeys(const Cfg &cfg)
{
    m_w.wholePage->setChecked(cfg.WholePage);
    setRadio(m_w.eachPage, cfg.EachPage);
    m_w.eachCount->setValue(cfg.EachCount);
    setRadio(m_w.gapPage, cfg.GapPage);
    m_w.gapCount->setValue(cfg.GapCount);
    setRadio(m_w.specialPage, cfg.SpecialPage);
    m_w.specialStr->setText(cfg.SpecialStr);
    m_w.hasPassword->setChecked(cfg.FileHasPassword);
    m_w.password->setText(cfg.FilePassword);
    enablePageInputs();
}

template <typename Cfg>
void PageSplitForm::savePageKeys(Cfg &cfg) const
{
    cfg.splitFiles = m_w.files->rowPaths();
    cfg.SavePath = m_w.folder->text();
    cfg.WholePage = m_w.wholePage->isChecked();
    cfg.EachPage = m_w.eachPage->isChecked();
    cfg.EachCount = m_w.eachCount->value();
    cfg.GapPage = m_w.gapPage->isChecked();
    cfg.GapCount = m_w.gapCount->value();
    cfg.SpecialPage = m_w.specialPage->isChecked();
    cfg.SpecialStr = m_w.specialStr->text();
    cfg.FileHasPassword = m_w.hasPassword->isChecked();
    cfg.FilePassword = m_w.password->text();
}
