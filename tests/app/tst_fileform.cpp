/*
 * Exercises FileForm, the main window, through Qt Test: its title bar and status strip, the menu
 * built from toolCatalog, and the tabs its docking manager opens for menu entries. It also covers
 * caption hit-testing and frameless moving, plus the geometry and bar visibility kept in
 * QSettings. As in the dialog test, initTestCase redirects user-scope settings to a temporary
 * directory and init clears them before each test. So every FileForm starts from the constructor's
 * defaults unless a test stores values first. Two helpers list the open tabs and run pending
 * deferred deletes, which the QPointer checks after a tab closes depend on.
 */
#include "menuaction.h"
#include "app/fileform.h"
#include "app/aboutmedlg.h"
#include "app/toolcatalog.h"

#include <qtadvanceddocking/DockAreaTabBar.h>
#include <qtadvanceddocking/DockAreaTitleBar.h>
#include <qtadvanceddocking/DockAreaWidget.h>
#include <qtadvanceddocking/DockManager.h>
#include <qtadvanceddocking/DockWidget.h>
#include <qtadvanceddocking/DockWidgetTab.h>

#include <QAbstractButton>
#include <QCloseEvent>
#include <QCursor>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QWindow>
#include <QtTest>

namespace {

// A tab's form that counts its close events where the test can read them
// after the form is gone.
class CloseCounter : public QWidget
{
public:
    // Keeps a pointer to a counter owned by the test, so the count stays readable after the widget
    // is deleted; the counter must outlive the widget.
    explicit CloseCounter(int *closes)
        : m_closes(closes)
    {
    }

protected:
    void closeEvent(QCloseEvent *event) override
    {
        // Counts before handing the event to QWidget, so every delivered close event is recorded
        // whether or not it is accepted.
        ++*m_closes;
        QWidget::closeEvent(event);
    }

private:
    int *m_closes;
};

// The manager's opened dock widgets, which the tests treat as the open tabs in the order they were
// opened.
QList<ads::CDockWidget *> openTabs(FileForm &form)
{
    return form.dockManager()->openedDockWidgets();
}

void flushDeletes()
{
    // Closed tabs and their forms go away through deferred deletion; sending DeferredDelete events
    // runs those deletions now, and processEvents handles anything they post, so QPointers read
    // afterwards are already cleared.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

} // namespace

class TstFileForm : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void layout();
    void firstStartWithEmptySettings();
    void storedTitleBarFalse();
    void storedGeometryIsRestored();
    void menuStructure();
    void dockingFlags();
    void entryTwiceGivesTwoTabs();
    void closingTabClosesItsForm();
    void closingLastTabThenReopening();
    void isCaption();
    void titleBarPressMovesWindow_data();
    void titleBarPressMovesWindow();
    void captionDoubleClickMaximises();
    void menuButtonLosesHoverWhenMenuCloses();
    void tenTabsStayReadable();
    void quitClosesWindow();
    void aboutIsModal();

private:
    // Same role as in the dialog test: one settings directory for the whole run, removed with the
    // test object.
    QTemporaryDir m_settingsDir;
};

void TstFileForm::initTestCase()
{
    QVERIFY(m_settingsDir.isValid());
    // Must precede every FileForm, since the form reads its stored geometry and bar states while
    // it is built.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settingsDir.path());
    QCoreApplication::setOrganizationName(QStringLiteral("korvanet"));
    QCoreApplication::setApplicationName(QStringLiteral("tessellon"));
}

void TstFileForm::init()
{
    QSettings().clear();
}

void TstFileForm::layout()
{
    FileForm form;
    QCOMPARE(form.objectName(), QStringLiteral("FileForm"));
    QCOMPARE(form.windowTitle(), QStringLiteral("暮岚文件分割"));
    QCOMPARE(form.font().family(), QStringLiteral("微软雅黑"));
    QCOMPARE(form.font().pointSize(), 10);
    QCOMPARE(form.contentsMargins(), QMargins(2, 2, 2, 2));

    auto *titleBar = form.findChild<QWidget *>(QStringLiteral("titleBar"));
    QVERIFY(titleBar);
    QCOMPARE(titleBar->minimumHeight(), 30);
    QCOMPARE(titleBar->maximumHeight(), 30);
    QCOMPARE(titleBar->sizePolicy().verticalPolicy(), QSizePolicy::Fixed);

    auto *logo = form.findChild<QLabel *>(QStringLiteral("lbLogo"));
    QVERIFY(logo);
    QCOMPARE(logo->minimumSize(), QSize(30, 30));
    QCOMPARE(logo->maximumSize(), QSize(30, 30));
    QVERIFY(!logo->pixmap(Qt::ReturnByValue).isNull());
    // Unlike the dialog's logo, this one is scaled into its fixed 30×30 box, inset by a 5-pixel
    // margin.
    QVERIFY(logo->hasScaledContents());
    QCOMPARE(logo->margin(), 5);

    auto *title = form.findChild<QLabel *>(QStringLiteral("lbTitle"));
    QVERIFY(title);
    QCOMPARE(title->text(), QStringLiteral("暮岚文件分割"));
    auto *info = form.findChild<QLabel *>(QStringLiteral("lbInfo"));
    QVERIFY(info);
    QVERIFY(info->text().isEmpty());

    // The four title-bar buttons share one fixed size, icon size and auto-raise look; QVERIFY2
    // names the button that fails.
    const QStringList buttons = {"btMainMenu", "btMinimize", "btMaximize", "btClose"};
    for (const QString &name : buttons) {
        auto *button = form.findChild<QToolButton *>(name);
        QVERIFY2(button, qPrintable(name));
        QCOMPARE(button->minimumSize(), QSize(30, 30));
        QCOMPARE(button->maximumSize(), QSize(30, 30));
        QCOMPARE(button->iconSize(), QSize(18, 18));
        QVERIFY(button->autoRaise());
        QVERIFY2(!button->icon().isNull(), qPrintable(name));
    }
    auto *menuButton = form.findChild<QToolButton *>(QStringLiteral("btMainMenu"));
    // InstantPopup opens the menu on press, and the menu it opens must be the very one mainMenu
    // returns.
    QCOMPARE(menuButton->popupMode(), QToolButton::InstantPopup);
    QCOMPARE(menuButton->menu(), form.mainMenu());
    // Parented to the form, the menu and the dock manager are deleted with it.
    QCOMPARE(form.mainMenu()->parent(), &form);
    QCOMPARE(form.dockManager()->parent(), &form);
    QCOMPARE(form.dockManager()->frameShape(), QFrame::NoFrame);

    auto *statusBar = form.findChild<QWidget *>(QStringLiteral("statusBar"));
    QVERIFY(statusBar);
    QCOMPARE(statusBar->minimumHeight(), 30);
}

void TstFileForm::firstStartWithEmptySettings()
{
    FileForm form;
    // 668×503 is the constructor's size when no geometry is stored; showing must not change it.
    QCOMPARE(form.size(), QSize(668, 503));
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCOMPARE(form.size(), QSize(668, 503));
    QVERIFY(form.findChild<QWidget *>(QStringLiteral("titleBar"))->isVisible());
    QVERIFY(!form.findChild<QWidget *>(QStringLiteral("statusBar"))->isVisible());

    // Closing writes the geometry and both bar states even on a first run with empty settings.
    QVERIFY(form.close());
    QSettings settings;
    QVERIFY(!settings.value(QStringLiteral("FileForm/Geometry")).toByteArray().isEmpty());
    // Comparing through toString accepts either a stored bool or the text "true".
    QCOMPARE(settings.value(QStringLiteral("FileForm/titleBar")).toString(), QStringLiteral("true"));
    QCOMPARE(settings.value(QStringLiteral("FileForm/statusBar")).toString(), QStringLiteral("false"));
}

void TstFileForm::storedTitleBarFalse()
{
    // Stored before construction, so the form reads it while it builds.
    QSettings().setValue(QStringLiteral("FileForm/titleBar"), false);
    {
        FileForm form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QVERIFY(!form.findChild<QWidget *>(QStringLiteral("titleBar"))->isVisible());
        // No title bar, no caption: the top of the window is the tabs'.
        QVERIFY(!form.isCaption(QPoint(200, 15)));
        form.close();
    }
    // The hidden state is written back on close as false, not reset to the default.
    QCOMPARE(QSettings().value(QStringLiteral("FileForm/titleBar")).toBool(), false);

    // A stored status strip shows nevertheless never.
    QSettings().setValue(QStringLiteral("FileForm/statusBar"), true);
    FileForm form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // The status strip stays hidden even though true was stored for it.
    QVERIFY(!form.findChild<QWidget *>(QStringLiteral("statusBar"))->isVisible());
}

void TstFileForm::storedGeometryIsRestored()
{
    {
        FileForm form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // setGeometry moves and resizes; only the size is compared, since the window manager may
        // place the frame elsewhere.
        form.setGeometry(40, 50, 700, 520);
        QTRY_COMPARE(form.size(), QSize(700, 520));
        form.close();
    }
    FileForm form;
    // The second form takes the stored 700×520 in its constructor, before being shown.
    QCOMPARE(form.size(), QSize(700, 520));

    // A stored geometry that cannot be read leaves the built size.
    QSettings().setValue(QStringLiteral("FileForm/Geometry"), QByteArray("not a geometry"));
    FileForm broken;
    // Bytes that do not parse as a geometry are not applied, so the form keeps its built 668×503.
    QCOMPARE(broken.size(), QSize(668, 503));
}

void TstFileForm::menuStructure()
{
    FileForm form;
    QMenu *menu = form.mainMenu();
    QStringList top;
    for (QAction *action : menu->actions()) {
        // The top level has no separators: seven actions, five tool submenus, help and quit.
        QVERIFY(!action->isSeparator());
        top << action->text();
    }
    QCOMPARE(top, QStringList({"文件", "文本", "PDF", "XLS", "DOC", "帮助", "退出"}));

    const QList<QAction *> actions = menu->actions();
    // The last entry, quit, is a plain action, not a submenu, and the menu owns it.
    QVERIFY(!actions.last()->menu());
    QCOMPARE(actions.last()->parent(), menu);
    QCOMPARE(actions.last()->statusTip(), QStringLiteral("退出"));

    // Each submenu holds the catalog's entries for it, in catalog order.
    const QVector<ToolEntry> &tools = toolCatalog();
    // The catalog holds ten entries, and each of the first five submenus must show exactly two of
    // them.
    QCOMPARE(tools.size(), 10);
    for (int i = 0; i < 5; ++i) {
        QMenu *submenu = actions.at(i)->menu();
        QVERIFY(submenu);
        QStringList expected;
        for (const ToolEntry &tool : tools)
            if (tool.submenu == submenu->title())
                expected << tool.text;
        QStringList entries;
        for (QAction *entry : submenu->actions()) {
            entries << entry->text();
            // Every tool entry's status tip equals its text, and the submenu owns the action.
            QCOMPARE(entry->statusTip(), entry->text());
            QCOMPARE(entry->parent(), submenu);
        }
        QCOMPARE(entries, expected);
        QCOMPARE(entries.size(), 2);
    }
    // Spot checks pin the first entry of the first submenu and the second entry of the fifth.
    QCOMPARE(actions.at(0)->menu()->actions().at(0)->text(), QStringLiteral("文件分割"));
    QCOMPARE(actions.at(4)->menu()->actions().at(1)->text(), QStringLiteral("DOC文档合并"));

    QMenu *help = actions.at(5)->menu();
    QVERIFY(help);
    // Help holds a single entry, the one aboutIsModal triggers.
    QCOMPARE(help->actions().size(), 1);
    QCOMPARE(help->actions().at(0)->text(), QStringLiteral("关于"));
    QCOMPARE(help->actions().at(0)->statusTip(), QStringLiteral("关于"));
}

void TstFileForm::dockingFlags()
{
    FileForm form;
    // These config flags are static on CDockManager, so they are tested after a FileForm is built,
    // which sets them.
    QVERIFY(ads::CDockManager::testConfigFlag(ads::CDockManager::AllTabsHaveCloseButton));
    QVERIFY(!ads::CDockManager::testConfigFlag(ads::CDockManager::DockAreaHasCloseButton));
    QVERIFY(!ads::CDockManager::testConfigFlag(ads::CDockManager::DockAreaHasUndockButton));
    QVERIFY(ads::CDockManager::testConfigFlag(ads::CDockManager::ActiveTabHasCloseButton));
    QVERIFY(ads::CDockManager::testConfigFlag(ads::CDockManager::DockAreaHasTabsMenuButton));
}

void TstFileForm::entryTwiceGivesTwoTabs()
{
    FileForm form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QAction *split = findAction(form.mainMenu(), QStringLiteral("文件分割"));
    QVERIFY(split);
    // Triggering the same entry twice must open two tabs with distinct forms, not bring the first
    // one back.
    split->trigger();
    split->trigger();

    const QList<ads::CDockWidget *> tabs = openTabs(form);
    QCOMPARE(tabs.size(), 2);
    QCOMPARE(tabs.at(0)->windowTitle(), QStringLiteral("文件分割"));
    QCOMPARE(tabs.at(1)->windowTitle(), QStringLiteral("文件分割"));
    QVERIFY(tabs.at(0)->widget());
    QVERIFY(tabs.at(1)->widget());
    QVERIFY(tabs.at(0)->widget() != tabs.at(1)->widget());
    for (ads::CDockWidget *tab : tabs) {
        // DeleteOnClose is what lets a closed tab and its form be destroyed, as the QPointer
        // checks below expect.
        QVERIFY(tab->features().testFlag(ads::CDockWidget::DockWidgetDeleteOnClose));
        QCOMPARE(tab->frameShape(), QFrame::NoFrame);
        QVERIFY(tab->dockAreaWidget());
        QCOMPARE(tab->dockAreaWidget()->frameShape(), QFrame::NoFrame);
    }
    // Both in the one centre area, as tabs.
    QCOMPARE(tabs.at(0)->dockAreaWidget(), tabs.at(1)->dockAreaWidget());
    // Each tab's close button shows its picture (the library's are SVG).
    for (ads::CDockWidget *tab : tabs) {
        // The tab's only button is its close button; with AllTabsHaveCloseButton it must show on
        // the non-current tab too, and its icon must render at 16×16.
        const QList<QAbstractButton *> closers = tab->tabWidget()->findChildren<QAbstractButton *>();
        QCOMPARE(closers.size(), 1);
        QVERIFY(closers.at(0)->isVisible());
        QVERIFY(!closers.at(0)->icon().pixmap(16, 16).isNull());
    }

    // QPointer clears itself when its object is deleted, which tells which tab and form were
    // destroyed.
    QPointer<ads::CDockWidget> first = tabs.at(0);
    QPointer<QWidget> firstForm = tabs.at(0)->widget();
    QPointer<ads::CDockWidget> second = tabs.at(1);
    QPointer<QWidget> secondForm = tabs.at(1)->widget();
    // Closing the first tab must delete it and its form while leaving the second tab and its form
    // open.
    first->closeDockWidget();
    flushDeletes();
    QVERIFY(first.isNull());
    QVERIFY(firstForm.isNull());
    QVERIFY(!second.isNull());
    QVERIFY(!secondForm.isNull());
    QCOMPARE(openTabs(form), QList<ads::CDockWidget *>({second.data()}));
    QCOMPARE(second->windowTitle(), QStringLiteral("文件分割"));

    // Every entry opens a tab with its own text.
    for (const ToolEntry &tool : toolCatalog()) {
        QAction *action = findAction(form.mainMenu(), tool.text);
        QVERIFY(action);
        action->trigger();
        QCOMPARE(openTabs(form).last()->windowTitle(), tool.text);
    }
    // One tab left from above plus one for each of the ten catalog entries gives 11.
    QCOMPARE(openTabs(form).size(), 11);
}

void TstFileForm::closingTabClosesItsForm()
{
    // Built on the heap so the test can delete it and observe what is destroyed with it.
    auto *form = new FileForm;
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form));
    int firstCloses = 0;
    int otherCloses = 0;
    QPointer<QWidget> first = new CloseCounter(&firstCloses);
    QPointer<QWidget> other = new CloseCounter(&otherCloses);
    // addToolPage takes an existing widget and a title; the new tab's widget must be that very
    // widget.
    form->addToolPage(first, QStringLiteral("甲"));
    form->addToolPage(other, QStringLiteral("乙"));
    QCOMPARE(openTabs(*form).size(), 2);
    QCOMPARE(openTabs(*form).at(0)->widget(), first.data());
    QCOMPARE(openTabs(*form).at(1)->windowTitle(), QStringLiteral("乙"));

    openTabs(*form).at(0)->closeDockWidget();
    // The close event reaches the tab's form at once, before any deferred deletion runs.
    QCOMPARE(firstCloses, 1);
    flushDeletes();
    QVERIFY(first.isNull());
    // Closing one tab sends no close event to the other tab's form.
    QCOMPARE(otherCloses, 0);

    // Forms still open go with the window, without a close event.
    form->close();
    delete form;
    QVERIFY(other.isNull());
    // The remaining tab's form is destroyed with the window, and its counter is still zero.
    QCOMPARE(otherCloses, 0);
}

void TstFileForm::closingLastTabThenReopening()
{
    FileForm form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QAction *join = findAction(form.mainMenu(), QStringLiteral("文本合并"));
    join->trigger();
    QCOMPARE(openTabs(form).size(), 1);
    openTabs(form).at(0)->closeDockWidget();
    flushDeletes();
    // With its last tab closed the manager reports no open tabs.
    QVERIFY(openTabs(form).isEmpty());

    join->trigger();
    QCOMPARE(openTabs(form).size(), 1);
    QCOMPARE(openTabs(form).at(0)->windowTitle(), QStringLiteral("文本合并"));
    // Reopening after the last tab is gone must give a single tab that is actually visible.
    QVERIFY(openTabs(form).at(0)->isVisible());
}

void TstFileForm::isCaption()
{
    FileForm form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    auto *titleBar = form.findChild<QWidget *>(QStringLiteral("titleBar"));
    // The point is taken as a point of the title bar as it stands.
    const auto centreOf = [&](const char *name) {
        // geometry() is relative to the widget's parent, so these centres are title-bar points of
        // the kind isCaption takes.
        return form.findChild<QWidget *>(QLatin1String(name))->geometry().center();
    };
    // Only the title text counts as caption; the logo and every button do not.
    QVERIFY(form.isCaption(centreOf("lbTitle")));
    QVERIFY(!form.isCaption(centreOf("lbLogo")));
    for (const char *button : {"btMainMenu", "btMinimize", "btMaximize", "btClose"})
        QVERIFY2(!form.isCaption(centreOf(button)), button);

    // The empty stretch between the texts and the buttons.
    const int stretchX = (form.findChild<QWidget *>(QStringLiteral("lbInfo"))->geometry().right()
                          + form.findChild<QWidget *>(QStringLiteral("btMainMenu"))->geometry().left())
                         / 2;
    // At y 15, the middle of the 30-pixel bar, no child is there, yet the point must still count
    // as caption.
    QVERIFY(!titleBar->childAt(QPoint(stretchX, 15)));
    QVERIFY(form.isCaption(QPoint(stretchX, 15)));

    // Points below the title bar, just under it or deep in the tab area, are never caption.
    QVERIFY(!form.isCaption(QPoint(100, titleBar->height() + 5)));
    QVERIFY(!form.isCaption(QPoint(100, 300)));
}

void TstFileForm::titleBarPressMovesWindow_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("moves");
    // Only the title text moves the window; the logo and the info label do not.
    QTest::newRow("title text") << "lbTitle" << true;
    QTest::newRow("logo") << "lbLogo" << false;
    QTest::newRow("info label") << "lbInfo" << false;
}

void TstFileForm::titleBarPressMovesWindow()
{
    QFETCH(QString, target);
    QFETCH(bool, moves);

    FileForm form;
    form.installFrameless();
    form.move(30, 30);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QWindow *window = form.windowHandle();
    QWidget *widget = form.findChild<QWidget *>(target);
    QVERIFY(widget);
    // A point that the caption test and the widget agree on.
    const QPoint inTitleBar = widget->geometry().center();
    const QPoint press = inTitleBar;
    // The expected outcome is first checked against isCaption, so a failure shows whether the hit
    // test or the move went wrong.
    QCOMPARE(form.isCaption(press), moves);

    const QPoint before = form.pos();
    // The drag end is taken in global coordinates and mapped back, so the 25,12 offset is in
    // screen pixels while the window moves.
    const QPoint start = window->mapToGlobal(press);
    QTest::mousePress(window, Qt::LeftButton, {}, press);
    QTest::mouseMove(window, window->mapFromGlobal(start + QPoint(25, 12)));
    QTest::mouseRelease(window, Qt::LeftButton, {}, window->mapFromGlobal(start + QPoint(25, 12)));
    // A move goes through the window system, so it is awaited; a press that must not move is
    // checked at once.
    if (moves)
        QTRY_COMPARE(form.pos(), before + QPoint(25, 12));
    else
        QCOMPARE(form.pos(), before);
}

void TstFileForm::captionDoubleClickMaximises()
{
    FileForm form;
    form.installFrameless();
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QWindow *window = form.windowHandle();
    const QPoint title = form.findChild<QWidget *>(QStringLiteral("lbTitle"))->geometry().center();
    QVERIFY(form.isCaption(title));

    // A double click on the caption toggles maximised; the second one must restore the built
    // 668×503.
    QTest::mouseDClick(window, Qt::LeftButton, {}, title);
    QTRY_VERIFY(form.isMaximized());
    QTest::mouseDClick(window, Qt::LeftButton, {}, title);
    QTRY_VERIFY(!form.isMaximized());
    QCOMPARE(form.size(), QSize(668, 503));

    // On the logo a double click is not the caption's.
    const QPoint logo = form.findChild<QWidget *>(QStringLiteral("lbLogo"))->geometry().center();
    QTest::mouseDClick(window, Qt::LeftButton, {}, logo);
    // The short wait gives a maximise, if one were started, time to take effect before the
    // negative check.
    QTest::qWait(20);
    QVERIFY(!form.isMaximized());
}

void TstFileForm::menuButtonLosesHoverWhenMenuCloses()
{
    FileForm form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    auto *button = form.findChild<QToolButton *>(QStringLiteral("btMainMenu"));
    QVERIFY(button);

    // The user picks an entry far from the button. Under X the button gets
    // no leave while the menu holds the pointer: it still counts itself
    // hovered when the menu closes.
    QCursor::setPos(form.mapToGlobal(QPoint(300, 300)));
    // The timer fires inside showMenu's nested event loop: it marks the button hovered as it would
    // be left under X, triggers an entry and hides the menu so showMenu returns.
    QTimer::singleShot(100, &form, [&form, button] {
        button->setAttribute(Qt::WA_UnderMouse, true);
        findAction(form.mainMenu(), QStringLiteral("文件分割"))->trigger();
        form.mainMenu()->hide();
    });
    button->showMenu();
    // Once the menu closes with the pointer elsewhere, the button must drop its hover state.
    QTRY_VERIFY(!button->underMouse());
    // The entry triggered from the timer opened exactly one tab.
    QCOMPARE(form.dockManager()->openedDockWidgets().size(), 1);

    // Closed with the pointer still on the button, the frame stays.
    QTest::mouseMove(button);
    QTRY_VERIFY(button->underMouse());
    QTimer::singleShot(100, &form, [&form] { form.mainMenu()->hide(); });
    button->showMenu();
    QTest::qWait(50);
    // Here the pointer really is over the button, so after the menu hides the hover must remain.
    QVERIFY(button->underMouse());
}

void TstFileForm::tenTabsStayReadable()
{
    FileForm form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCOMPARE(form.size(), QSize(668, 503));

    // Maps the tab's top-left into the tab bar's viewport and requires the whole tab rectangle to
    // lie inside it, so a tab partly scrolled out fails.
    const auto currentInView = [&](ads::CDockWidget *dock) {
        ads::CDockWidgetTab *tab = dock->tabWidget();
        ads::CDockAreaTabBar *bar = dock->dockAreaWidget()->titleBar()->tabBar();
        const QRect shown(tab->mapTo(bar->viewport(), QPoint(0, 0)), tab->size());
        return bar->viewport()->rect().contains(shown);
    };

    // Each newly opened tab is the current one and in view.
    for (const ToolEntry &tool : toolCatalog()) {
        findAction(form.mainMenu(), tool.text)->trigger();
        ads::CDockWidget *dock = openTabs(form).last();
        // The tab bar may scroll after layout, so the check is retried until it holds.
        QTRY_VERIFY2(currentInView(dock), qPrintable(tool.text));
        QVERIFY(dock->isCurrentTab());
    }
    const QList<ads::CDockWidget *> tabs = openTabs(form);
    QCOMPARE(tabs.size(), 10);

    // Every title is whole, so a split tab and a join tab differ.
    for (ads::CDockWidget *dock : tabs) {
        // No title may be elided, and the tab label's text must be the full window title.
        QVERIFY2(!dock->tabWidget()->isTitleElided(), qPrintable(dock->windowTitle()));
        const QString shown = dock->tabWidget()->findChild<QLabel *>()->text();
        QCOMPARE(shown, dock->windowTitle());
    }

    // Going back to the first tab and on to the last keeps the current one in view.
    for (ads::CDockWidget *dock : {tabs.first(), tabs.at(4), tabs.last()}) {
        dock->setAsCurrentTab();
        QTRY_VERIFY2(currentInView(dock), qPrintable(dock->windowTitle()));
    }
    // So does a narrower window.
    form.resize(560, 503);
    // A narrower window shrinks the tab bar, yet the last tab, still current, must stay scrolled
    // into view.
    QTRY_VERIFY(currentInView(tabs.last()));
}

void TstFileForm::quitClosesWindow()
{
    FileForm form;
    form.installFrameless();
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // The quit entry hides the window and stores the title-bar state, just as closing does.
    findAction(form.mainMenu(), QStringLiteral("退出"))->trigger();
    QVERIFY(!form.isVisible());
    QCOMPARE(QSettings().value(QStringLiteral("FileForm/titleBar")).toBool(), true);

    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // The title bar's close button also hides the window.
    form.findChild<QToolButton *>(QStringLiteral("btClose"))->click();
    QVERIFY(!form.isVisible());
}

void TstFileForm::aboutIsModal()
{
    FileForm form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    bool seen = false;
    bool modal = false;
    // Starts as the form, so a dialog that is never seen cannot pass the null-parent check.
    QWidget *parent = &form;
    // A zero-delay timer fires inside the dialog's modal event loop; it records what it finds and
    // closes the dialog so the trigger call returns.
    QTimer::singleShot(0, this, [&] {
        auto *dialog = qobject_cast<AboutMeDlg *>(QApplication::activeModalWidget());
        seen = dialog != nullptr;
        if (dialog) {
            modal = dialog->isModal();
            parent = dialog->parentWidget();
            dialog->close();
        }
    });
    findAction(form.mainMenu(), QStringLiteral("关于"))->trigger();
    QVERIFY(seen);
    QVERIFY(modal);
    // The dialog had no parent widget, and no AboutMeDlg is left among the form's children.
    QVERIFY(parent == nullptr);
    QVERIFY(form.findChildren<AboutMeDlg *>().isEmpty());
    // Closed by its close command, the box stored its geometry.
    QVERIFY(QSettings().contains(QStringLiteral("AboutMeDlg/Geometry")));
}

QTEST_MAIN(TstFileForm)
#include "tst_fileform.moc"
