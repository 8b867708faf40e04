#pragma once

#include <QAction>
#include <QMenu>

// The entry of the menu or its submenus with this text; null when none has it.
inline QAction *findAction(QMenu *menu, const QString &text)
{
    for (QAction *action : menu->actions()) {
        if (action->text() == text)
            return action;
        if (action->menu())
            if (QAction *inner = findAction(action->menu(), text))
                return inner;
    }
    return nullptr;
}
