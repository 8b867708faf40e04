/*
 * Keeps one process-wide count of holds per row and a set of rows discarded while held. A held row
 * that is discarded is only marked; the release that brings its count to zero deletes it, and
 * purge deletes every marked row at once.
 */
#include "task/rowkeeper.h"

#include <QCoreApplication>
#include <QHash>
#include <QMutex>
#include <QSet>
#include <QTreeWidgetItem>

namespace {

struct Keeper
{
    QMutex mutex; // the keeper is GUI-thread state, but a release may arrive when no event loop is left
    QHash<QTreeWidgetItem *, int> holds;
    QSet<QTreeWidgetItem *> discarded;
};

Keeper &keeper()
{
    static Keeper k;
    return k;
}

void release(const QList<QTreeWidgetItem *> &rows)
{
    QList<QTreeWidgetItem *> dead;
    {
        Keeper &k = keeper();
        QMutexLocker lock(&k.mutex);
        for (QTreeWidgetItem *row : rows) {
            auto it = k.holds.find(row);
            if (it == k.holds.end())
                continue;
            // Each hold needs its own release; a row held by two jobs survives the first one.
            if (--it.value() > 0)
                continue;
            k.holds.erase(it);
            // Released rows that were never discarded stay alive in their list.
            if (k.discarded.remove(row))
                dead << row;
        }
    }
    // Rows are deleted after the lock is dropped, so no item destructor runs under the keeper's
    // mutex.
    qDeleteAll(dead);
}

} // namespace

void RowKeeper::hold(const QList<QTreeWidgetItem *> &rows)
{
    Keeper &k = keeper();
    QMutexLocker lock(&k.mutex);
    for (QTreeWidgetItem *row : rows)
        ++k.holds[row];
}

void RowKeeper::releaseLater(const QList<QTreeWidgetItem *> &rows)
{
    if (rows.isEmpty())
        return;
    QCoreApplication *app = QCoreApplication::instance();
    // With no application, or one closing down, a queued call might never run, so the release is
    // done here and now.
    if (!app || QCoreApplication::closingDown()) {
        release(rows);
        return;
    }
    QMetaObject::invokeMethod(app, [rows] { release(rows); }, Qt::QueuedConnection);
}

void RowKeeper::discard(QTreeWidgetItem *row)
{
    if (!row)
        return;
    {
        Keeper &k = keeper();
        QMutexLocker lock(&k.mutex);
        if (k.holds.contains(row)) {
            k.discarded.insert(row);
            return;
        }
    }
    delete row;
}

bool RowKeeper::isHeld(QTreeWidgetItem *row)
{
    Keeper &k = keeper();
    QMutexLocker lock(&k.mutex);
    return k.holds.contains(row);
}

void RowKeeper::purge()
{
    QList<QTreeWidgetItem *> dead;
    {
        Keeper &k = keeper();
        QMutexLocker lock(&k.mutex);
        dead = k.discarded.values();
        k.discarded.clear();
        k.holds.clear();
    }
    qDeleteAll(dead);
}
