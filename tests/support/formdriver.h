#pragma once

#include <QStringList>
#include <QWidget>

class QAbstractButton;

// Driving tool forms on the offscreen platform: their widgets by object
// name, the information boxes of their checks, their runs.

/// What an information box showed; it was answered with its first button.
struct SeenBox
{
    bool seen = false;
    QString title;
    QString text;
    QStringList buttons;
};

/// Clicks the button and answers the modal information box it brings up
/// (nothing is seen when none shows within a few seconds).
SeenBox clickAnsweringBox(QAbstractButton *button);

/// The form's widget of that object name; a missing one ends the test run.
template <typename T>
T *child(QWidget *form, const char *name)
{
    T *w = form->findChild<T *>(QString::fromLatin1(name));
    if (!w)
        qFatal("no widget %s", name);
    return w;
}

/// Waits until the form's Start is enabled again and the pool has let its
/// job go; false when Start stayed disabled.
bool waitUntilIdle(QWidget *form, int timeoutMs = 60000, int poolTimeoutMs = 5000);
/// The status column of the form's file list, in list order.
QStringList rowStatuses(QWidget *form);
