#pragma once

#include "ui/lesswidget.h"

#include <QScopedPointer>

class QMenu;
namespace ads {
class CDockManager;
}
namespace Ui {
class FileForm;
}

/// The program's main window: a frameless window with a title bar of its
/// own, the main menu that opens each tool as a closable tab, and the
/// docking area that holds those tabs.
class FileForm : public LessWidget
{
    Q_OBJECT

public:
    explicit FileForm(QWidget *parent = nullptr);
    ~FileForm() override;

    /// Puts a form into a new closable tab in the centre of the docking area.
    void addToolPage(QWidget *form, const QString &title);

    /// Press on the title text or an empty part of the title bar.
    bool isCaption(const QPoint &pos) const override;

    QMenu *mainMenu() const { return m_mainMenu; }
    ads::CDockManager *dockManager() const { return m_dockManager; }

public slots:
    void onDockWidgetClose();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildMainMenu();
    /// Takes the hover frame off the menu button when the pointer is elsewhere.
    void clearMenuButtonHover();
    void openTool(int index);
    void showAbout();
    void restoreSettings();
    void saveSettings();

    QScopedPointer<Ui::FileForm> ui;
    QMenu *m_mainMenu = nullptr;
    ads::CDockManager *m_dockManager = nullptr;
    int m_pageCount = 0;
};
