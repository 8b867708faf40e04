#include "support/formdriver.h"

#include "ui/xfilelistwidget.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QDeadlineTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QThreadPool>
#include <QTimer>

#include <memory>

namespace {

struct PendingBox
{
    SeenBox seen;
    bool waiting = true;
};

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
    answerNextBox(pending, 300);
    button->click();
    // A box that never showed is not looked for in later tests.
    pending->waiting = false;
    return pending->seen;
}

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
