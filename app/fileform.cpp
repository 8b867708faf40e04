#include "app/fileform.h"
#include "ui_fileform.h"

#include "app/aboutmedlg.h"
#include "app/tabbarkeeper.h"
#include "app/toolcatalog.h"

#include <qtadvanceddocking/DockAreaWidget.h>
#include <qtadvanceddocking/DockManager.h>
#include <qtadvanceddocking/DockWidget.h>
#include <qtadvanceddocking/DockWidgetTab.h>

#include <QCloseEvent>
#include <QCursor>
#include <QHash>
#include <QHoverEvent>
#include <QMenu>
#include <QSettings>
#include <QTimer>

FileForm::FileForm(QWidget *parent)
    : LessWidget(parent, {})
    , ui(new Ui::FileForm)
{
    ui->setupUi(this);

    connect(ui->btMinimize, &QToolButton::clicked, this, &LessWidget::onMinimize);
    connect(ui->btMaximize, &QToolButton::clicked, this, &LessWidget::onMaximize);
    connect(ui->btClose, &QToolButton::clicked, this, &LessWidget::onClose);

    buildMainMenu();

    // The flags are global to the library and read when a manager is made.
    ads::CDockManager::setConfigFlag(ads::CDockManager::AllTabsHaveCloseButton, true);
    ads::CDockManager::setConfigFlag(ads::CDockManager::DockAreaHasCloseButton, false);
    ads::CDockManager::setConfigFlag(ads::CDockManager::DockAreaHasUndockButton, false);
    m_dockManager = new ads::CDockManager(this);
    m_dockManager->setFrameShape(QFrame::NoFrame);
    ui->layCenter->addWidget(m_dockManager);

    restoreSettings();
}

FileForm::~FileForm() = default;

void FileForm::buildMainMenu()
{
    m_mainMenu = new QMenu(this);
    const QVector<ToolEntry> &tools = toolCatalog();
    // Submenus stand in the order in which the catalog first names them.
    QHash<QString, QMenu *> submenus;
    for (int i = 0; i < tools.size(); ++i) {
        const ToolEntry &tool = tools.at(i);
        QMenu *&submenu = submenus[tool.submenu];
        if (!submenu)
            submenu = m_mainMenu->addMenu(tr(tool.submenu.toUtf8().constData()));
        const QString text = tr(tool.text.toUtf8().constData());
        QAction *action = new QAction(text, submenu);
        action->setStatusTip(text);
        submenu->addAction(action);
        connect(action, &QAction::triggered, this, [this, i] { openTool(i); });
    }

    QMenu *help = m_mainMenu->addMenu(tr("帮助"));
    QAction *about = new QAction(tr("关于"), help);
    about->setStatusTip(about->text());
    help->addAction(about);
    connect(about, &QAction::triggered, this, &FileForm::showAbout);

    QAction *quit = new QAction(tr("退出"), m_mainMenu);
    quit->setStatusTip(quit->text());
    m_mainMenu->addAction(quit);
    connect(quit, &QAction::triggered, this, &LessWidget::onClose);

    ui->btMainMenu->setMenu(m_mainMenu);
    // Once the menu's own events are done with.
    connect(m_mainMenu, &QMenu::aboutToHide, this,
            [this] { QTimer::singleShot(0, this, &FileForm::clearMenuButtonHover); });
}

void FileForm::clearMenuButtonHover()
{
    QToolButton *button = ui->btMainMenu;
    if (!button->underMouse() || button->rect().contains(button->mapFromGlobal(QCursor::pos())))
        return;
    // The menu took the pointer away from the button, which never saw it
    // leave: without this its hover frame stays until the pointer crosses it.
    button->setAttribute(Qt::WA_UnderMouse, false);
    QHoverEvent hoverLeave(QEvent::HoverLeave, QPointF(-1, -1), button->mapFromGlobal(QCursor::pos()));
    QCoreApplication::sendEvent(button, &hoverLeave);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(button, &leave);
    button->update();
}

void FileForm::openTool(int index)
{
    const ToolEntry &tool = toolCatalog().at(index);
    addToolPage(tool.createForm(), tr(tool.text.toUtf8().constData()));
}

void FileForm::addToolPage(QWidget *form, const QString &title)
{
    auto *dock = new ads::CDockWidget(title);
    // The library files dock widgets by object name; two tabs of one tool
    // share their title, so each gets a name of its own.
    dock->setObjectName(QStringLiteral("toolPage%1").arg(++m_pageCount));
    dock->setWidget(form, ads::CDockWidget::AutoScrollArea);
    dock->setFrameShape(QFrame::NoFrame);
    dock->setFeature(ads::CDockWidget::DockWidgetDeleteOnClose, true);
    // Cut to two characters, a split tab and a join tab look alike ("文件…"):
    // titles stay whole and the row of tabs scrolls instead.
    dock->tabWidget()->setElideMode(Qt::ElideNone);
    ads::CDockAreaWidget *area = m_dockManager->addDockWidgetTab(ads::CenterDockWidgetArea, dock);
    if (area) {
        area->setFrameShape(QFrame::NoFrame);
        TabBarKeeper::watch(area);
    }
    connect(dock, &ads::CDockWidget::closed, this, &FileForm::onDockWidgetClose);
}

void FileForm::onDockWidgetClose()
{
    auto *dock = qobject_cast<ads::CDockWidget *>(sender());
    if (!dock)
        return;
    // The form stores its options; it goes with its dock widget afterwards.
    if (QWidget *form = dock->widget())
        form->close();
}

void FileForm::showAbout()
{
    AboutMeDlg dialog;
    dialog.setModal(true);
    dialog.exec();
}

void FileForm::restoreSettings()
{
    QSettings settings;
    restoreGeometry(settings.value(QStringLiteral("FileForm/Geometry")).toByteArray());
    ui->titleBar->setVisible(settings.value(QStringLiteral("FileForm/titleBar"), true).toBool());
    ui->statusBar->setVisible(settings.value(QStringLiteral("FileForm/statusBar"), true).toBool());
    ui->statusBar->hide();
}

void FileForm::saveSettings()
{
    QSettings settings;
    settings.setValue(QStringLiteral("FileForm/Geometry"), saveGeometry());
    // Visible once the window shows, so a close before the first show stores the same.
    settings.setValue(QStringLiteral("FileForm/titleBar"), ui->titleBar->isVisibleTo(this));
    settings.setValue(QStringLiteral("FileForm/statusBar"), ui->statusBar->isVisibleTo(this));
}

void FileForm::closeEvent(QCloseEvent *event)
{
    saveSettings();
    LessWidget::closeEvent(event);
}

bool FileForm::isCaption(const QPoint &pos) const
{
    // A hidden title bar leaves no caption: the area belongs to the tabs then.
    if (!ui->titleBar->isVisibleTo(this))
        return false;
    if (!QRect(QPoint(0, 0), ui->titleBar->size()).contains(pos))
        return false;
    QWidget *child = ui->titleBar->childAt(pos);
    return !child || child == ui->lbTitle;
}
