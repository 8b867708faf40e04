#pragma once

#include "ui/toolform.h"
#include "ui/xfilelistwidget.h"
#include "ui/xstatuslabel.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QStringList>

/// What the Word and PDF join forms share: the documents in the order they
/// are joined, the joined file, the one way of joining and the document
/// password, with their handlers, checks and keys. A form adds its layout,
/// its section and its texts.
class PageJoinForm : public ToolForm
{
    Q_OBJECT

public:
    ~PageJoinForm() override;

    /// What the add button does with the documents its dialog returned: they
    /// are appended; the first one's folder becomes "LastPath" while it is empty.
    void addFiles(const QStringList &paths);
    /// What the output button does with the path its dialog returned.
    void setOutputFile(const QString &path);

protected:
    /// The widgets of the form's layout that the shared part drives.
    struct Widgets
    {
        XFileListWidget *files = nullptr;
        XStatusLabel *info = nullptr;
        QAbstractButton *start = nullptr;
        QAbstractButton *stop = nullptr;
        QLineEdit *outputFile = nullptr;
        QCheckBox *wholePage = nullptr;
        QCheckBox *hasPassword = nullptr;
        QLineEdit *password = nullptr;
    };

    /// The texts in which the two forms differ.
    struct Texts
    {
        QString fileFilter;    // of the add and output dialogs
        QString noWayMessage;  // the check of the way of joining
    };

    PageJoinForm(Tool tool, const Texts &texts, QWidget *parent);

    /// Once the layout is built: the widgets, the list's settings and the
    /// password edit that follows its check box.
    void bindPageWidgets(const Widgets &widgets);

    /// The keys of the form's section into the widgets, the password edit
    /// then enabled as its check box says.
    template <typename Cfg>
    void loadPageKeys(const Cfg &cfg);
    /// The same keys back, the documents included.
    template <typename Cfg>
    void savePageKeys(Cfg &cfg) const;

    /// The "LastPath" of the form's section.
    virtual QString &lastPath() = 0;

private slots:
    void on_btStart_clicked();
    void on_btStop_clicked();
    void on_btAddFile_clicked();
    void on_btSelFile_clicked();

private:
    Texts m_texts;
    Widgets m_w;
};

template <typename Cfg>
void PageJoinForm::loadPageKeys(const Cfg &cfg)
{
    m_w.outputFile->setText(cfg.SaveFilePath);
    m_w.wholePage->setChecked(cfg.WholePage);
    m_w.hasPassword->setChecked(cfg.FileHasPassword);
    m_w.password->setText(cfg.FilePassword);
    m_w.password->setEnabled(m_w.hasPassword->isChecked());
}

template <typename Cfg>
void PageJoinForm::savePageKeys(Cfg &cfg) const
{
    cfg.joinFiles = m_w.files->rowPaths();
    cfg.SaveFilePath = m_w.outputFile->text();
    cfg.WholePage = m_w.wholePage->isChecked();
    cfg.FileHasPassword = m_w.hasPassword->isChecked();
    cfg.FilePassword = m_w.password->text();
}
