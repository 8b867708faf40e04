#pragma once

#include <QList>

class QTreeWidgetItem;

/// Keeps the file-list rows that jobs hold alive after they leave their
/// list. A list hands every row it drops to discard(); a held row is
/// deleted only when the last job holding it has ended and its steps have
/// been handled on the GUI thread.
class RowKeeper
{
public:
    /// GUI thread: a job takes hold of these rows.
    static void hold(const QList<QTreeWidgetItem *> &rows);
    /// Any thread: drops a job's hold once every step already posted from
    /// this thread has been delivered (the release is queued behind them).
    static void releaseLater(const QList<QTreeWidgetItem *> &rows);
    /// GUI thread: a row has left its list for good; deleted now unless held.
    static void discard(QTreeWidgetItem *row);
    static bool isHeld(QTreeWidgetItem *row);
    /// Deletes the rows still waiting; for the end of the program, once no job runs.
    static void purge();
};
