#pragma once

#include <QObject>

namespace ads {
class CDockAreaWidget;
class CDockAreaTabBar;
}

/// Keeps the current tab of a dock area in view. The area's tab bar scrolls
/// once its tabs are wider than the window; the library scrolls to a new
/// current tab before the tab has its place, so a tab just opened at the end
/// would stay out of sight. Lives as a child of its area.
class TabBarKeeper : public QObject
{
    Q_OBJECT

public:
    /// Watches the area unless a keeper already does.
    static void watch(ads::CDockAreaWidget *area);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit TabBarKeeper(ads::CDockAreaWidget *area);
    void schedule();
    void showCurrent();

    ads::CDockAreaTabBar *m_tabBar = nullptr;
    bool m_scheduled = false;
};
