#include "support/formdriver.h"

#include "ui/xfilelistwidget.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QMessageBox>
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

bool waitUntilIdle(QWidget *form, int timeoutMs, int poolTimeoutMs)
{
    auto *start = child<QPushButton>(form, "btStart");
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
