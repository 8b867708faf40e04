/*
 * Drives tool forms under test by polling from timers. It answers the message boxes and file
 * dialogs that a click brings up modally, and it waits for jobs to end. Answers are scheduled
 * before the click, because a modal box runs its own event loop inside click() and only timers set
 * beforehand fire within it. Results come back through shared state, which the caller reads once
 * click returns.
 */
#include "support/formdriver.h"

#include "ui/xfilelistwidget.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QDeadlineTimer>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QThreadPool>
#include <QTimer>

#include <memory>

namespace {

// Shared between the caller and the timer callbacks, so the record of a box outlives any single
// callback. The waiting flag lets late timers know the caller has stopped looking.
struct PendingBox
{
    SeenBox seen;
    bool waiting = true;
};

// Polls every 10 ms for an active modal QMessageBox, retrying triesLeft more times. With the 300
// tries given by clickAnsweringBox, that is about three seconds. On finding a box, it copies the
// title, text and buttons, then clicks the first button, which ends the box's loop and lets the
// click return.
void answerNextBox(const std::shared_ptr<PendingBox> &pending, int triesLeft)
{
    QTimer::singleShot(10, [pending, triesLeft] {
        if (!pending->waiting)
            return;
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box) {
            if (triesLeft > 0)
                answerNextBox(pending, triesLeft - 1);
            return;
        }
        SeenBox &seen = pending->seen;
        seen.seen = true;
        seen.title = box->windowTitle();
        seen.text = box->text();
        seen.standardButtons = box->standardButtons();
        for (QAbstractButton *b : box->buttons())
            seen.buttons << b->text();
        box->buttons().first()->click();
    });
}

} // namespace

SeenBox clickAnsweringBox(QAbstractButton *button)
{
    auto pending = std::make_shared<PendingBox>();
    // This must be scheduled before the click, since the box blocks inside click() until it is
    // answered.
    answerNextBox(pending, 300);
    button->click();
    // A box that never showed is not looked for in later tests.
    pending->waiting = false;
    return pending->seen;
}

// Each check that fails adds one part such as "title: ...", and the parts are joined with "; ". An
// empty result therefore means the box, both buttons and the status line all matched.
QString refusedStart(QWidget *form, const QString &message, const char *start, const char *stop)
{
    auto *startButton = child<QAbstractButton>(form, start);
    const SeenBox box = clickAnsweringBox(startButton);
    if (!box.seen)
        return QStringLiteral("no information box");
    QStringList differences;
    if (box.title != QStringLiteral("提示"))
        differences << QStringLiteral("title: ") + box.title;
    if (box.text != message)
        differences << QStringLiteral("text: ") + box.text;
    if (box.buttons != QStringList{QStringLiteral("确定")})
        differences << QStringLiteral("buttons: ") + box.buttons.join(QStringLiteral(", "));
    if (!startButton->isEnabled())
        differences << QStringLiteral("Start disabled");
    if (child<QAbstractButton>(form, stop)->isEnabled())
        differences << QStringLiteral("Stop enabled");
    const QString info = child<QLabel>(form, "lbInfo")->text();
    if (!info.isEmpty())
        differences << QStringLiteral("status line: ") + info;
    return differences.join(QStringLiteral("; "));
}

QString fileListDifferences(QWidget *form)
{
    auto *list = child<XFileListWidget>(form, "twFiles");
    QStringList differences;
    if (list->selectionMode() != QAbstractItemView::ExtendedSelection)
        differences << QStringLiteral("selection mode %1").arg(list->selectionMode());
    // Both the column width and the header's section size must be 400, but the message reports
    // only the column width.
    if (list->columnWidth(0) != 400 || list->header()->sectionSize(0) != 400)
        differences << QStringLiteral("first column %1 wide").arg(list->columnWidth(0));
    if (list->header()->sectionsMovable())
        differences << QStringLiteral("sections movable");
    const QStringList headers{QStringLiteral("文件"), QStringLiteral("大小（字节）"), QStringLiteral("状态")};
    for (int i = 0; i < headers.size(); ++i) {
        if (list->headerItem()->text(i) != headers.at(i))
            differences << QStringLiteral("header %1: %2").arg(i).arg(list->headerItem()->text(i));
    }
    return differences.join(QStringLiteral("; "));
}

// Only QSettings objects created after this call pick up the ini format, the folder and the names.
// Non-native dialogs are QFileDialog widgets whose children answerFileDialog can find by name.
void keepFormSettingsIn(const QString &folder)
{
    QApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder);
    QCoreApplication::setOrganizationName(QStringLiteral("korvanet"));
    QCoreApplication::setApplicationName(QStringLiteral("tessellon"));
}

// The timer ticks every 20 ms. The handler runs on the first tick that finds a modal widget, then
// on every tenth such tick (about every 200 ms). Only ticks that see a modal widget are counted.
// Once the handled dialog's QPointer goes null, the timer stops and deletes itself; it has no
// parent, so that is the only path that frees it.
void onNextModal(std::function<void(QWidget *)> handler)
{
    auto *timer = new QTimer;
    timer->setInterval(20);
    auto dialog = std::make_shared<QPointer<QWidget>>();
    auto ticks = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, handler, dialog, ticks]() {
        QWidget *w = QApplication::activeModalWidget();
        if (dialog->isNull() && *ticks > 0) {
            // The dialog has closed.
            timer->stop();
            timer->deleteLater();
            return;
        }
        if (!w)
            return;
        if (*ticks % 10 == 0) {
            *dialog = w;
            handler(w);
        }
        ++*ticks;
    });
    timer->start();
}

void answerFileDialog(const QString &folder, const QString &typed, bool cancel, QString *openedIn, QString *caption)
{
    onNextModal([=](QWidget *w) {
        auto *dialog = qobject_cast<QFileDialog *>(w);
        if (!dialog)
            qFatal("not a file dialog: %s", w->metaObject()->className());
        // openedIn is written only while it is null, so it records the folder shown on the first
        // call, before setDirectory moves the dialog.
        if (openedIn && openedIn->isNull())
            *openedIn = dialog->directory().absolutePath();
        if (caption)
            *caption = dialog->windowTitle();
        if (cancel) {
            dialog->reject();
            return;
        }
        dialog->setDirectory(folder);
        if (auto *view = dialog->findChild<QAbstractItemView *>(QStringLiteral("listView")))
            view->clearSelection();
        dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(typed);
        QMetaObject::invokeMethod(dialog, "accept");
    });
}

// Each name is quoted and the names are joined with spaces: a.txt and b c.doc give "a.txt" "b
// c.doc". An empty list cancels the dialog instead.
void chooseFiles(const QString &folder, const QStringList &names, QString *openedIn, QString *caption)
{
    QStringList quoted;
    for (const QString &n : names)
        quoted << QLatin1Char('"') + n + QLatin1Char('"');
    answerFileDialog(folder, quoted.join(QLatin1Char(' ')), names.isEmpty(), openedIn, caption);
}

bool waitUntilIdle(QWidget *form, int timeoutMs, int poolTimeoutMs)
{
    return waitUntilIdle(child<QPushButton>(form, "btStart"), timeoutMs, poolTimeoutMs);
}

// Pumps events in 20 ms slices until Start is enabled or timeoutMs passes. It then waits up to
// poolTimeoutMs for the global pool and pumps events once more, so signals the job queued are
// delivered before Start is read again.
bool waitUntilIdle(QAbstractButton *start, int timeoutMs, int poolTimeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!start->isEnabled() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QThreadPool::globalInstance()->waitForDone(poolTimeoutMs);
    QCoreApplication::processEvents();
    return start->isEnabled();
}

QStringList rowStatuses(QWidget *form)
{
    QStringList list;
    for (QTreeWidgetItem *row : child<XFileListWidget>(form, "twFiles")->rows())
        list << row->text(2);
    return list;
}
