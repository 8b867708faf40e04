#include "app/tabbarkeeper.h"

#include <qtadvanceddocking/DockAreaTabBar.h>
#include <qtadvanceddocking/DockAreaTitleBar.h>
#include <qtadvanceddocking/DockAreaWidget.h>
#include <qtadvanceddocking/DockWidgetTab.h>

#include <QEvent>
#include <QTimer>

void TabBarKeeper::watch(ads::CDockAreaWidget *area)
{
    if (area && !area->findChild<TabBarKeeper *>(QString(), Qt::FindDirectChildrenOnly))
        new TabBarKeeper(area);
}

TabBarKeeper::TabBarKeeper(ads::CDockAreaWidget *area)
    : QObject(area)
    , m_tabBar(area->titleBar()->tabBar())
{
    connect(area, &ads::CDockAreaWidget::currentChanged, this, &TabBarKeeper::schedule);
    // A tab that opens, closes or changes its title resizes the row of tabs;
    // a window that narrows resizes the bar.
    m_tabBar->viewport()->installEventFilter(this);
    if (QWidget *tabs = m_tabBar->widget())
        tabs->installEventFilter(this);
    schedule();
}

bool TabBarKeeper::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize)
        schedule();
    return QObject::eventFilter(watched, event);
}

void TabBarKeeper::schedule()
{
    // After the layouts have placed the tabs, and once for a burst of changes.
    if (m_scheduled)
        return;
    m_scheduled = true;
    QTimer::singleShot(0, this, &TabBarKeeper::showCurrent);
}

void TabBarKeeper::showCurrent()
{
    m_scheduled = false;
    if (ads::CDockWidgetTab *tab = m_tabBar->currentTab())
        m_tabBar->ensureWidgetVisible(tab);
}
