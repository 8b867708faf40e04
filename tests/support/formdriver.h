#pragma once

#include <QMessageBox>
#include <QStringList>
#include <QWidget>

#include <functional>

class QAbstractButton;

// Driving tool forms on the offscreen platform: their widgets by object
// name, the information boxes of their checks, their file dialogs, their runs.

/// What an information box showed; it was answered with its first button.
struct SeenBox
{
    bool seen = false;
    QString title;
    QString text;
    QStringList buttons;
    QMessageBox::StandardButtons standardButtons;
};

/// Clicks the button and answers the modal information box it brings up
/// (nothing is seen when none shows within a few seconds).
SeenBox clickAnsweringBox(QAbstractButton *button);

/// Clicks the form's Start where its checks should refuse to start. Empty
/// when an information box "提示" said message with the one button "确定"
/// and Start stayed enabled, Stop disabled and the status line empty; else
/// what differed.
QString refusedStart(QWidget *form, const QString &message, const char *start = "btStart",
                     const char *stop = "btStop");

/// How the form's file list differs from the one every form builds (extended
/// selection, a first column 400 wide, fixed sections, the headers "文件",
/// "大小（字节）" and "状态"); empty when it does not.
QString fileListDifferences(QWidget *form);

/// Keeps the forms' window settings in folder, under the program's names,
/// and has them open Qt's own file dialogs.
void keepFormSettingsIn(const QString &folder);

/// Runs handler on the next modal dialog once it is up, and again now and
/// then for as long as that dialog stays open (a file dialog still loading
/// its folder may not take the first answer).
void onNextModal(std::function<void(QWidget *)> handler);
/// Answers the next file dialog: a folder to be in and the text of its name
/// box, or cancels it; records the folder it opened in (once) and its caption.
void answerFileDialog(const QString &folder, const QString &typed, bool cancel = false,
                      QString *openedIn = nullptr, QString *caption = nullptr);
/// Chooses these files of folder in the next open-files dialog (none: cancels it).
void chooseFiles(const QString &folder, const QStringList &names, QString *openedIn = nullptr,
                 QString *caption = nullptr);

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
/// The same for a form whose Start button has another name.
bool waitUntilIdle(QAbstractButton *start, int timeoutMs = 60000, int poolTimeoutMs = 5000);
/// The status column of the form's file list, in list order.
QStringList rowStatuses(QWidget *form);
