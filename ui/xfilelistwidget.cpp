/*
 * Keeps input files as top-level tree rows and offers a context menu that removes rows or moves
 * the current row, emitting a signal with the row after each change. Every row that leaves the
 * list is taken out of the tree and passed to RowKeeper::discard instead of being deleted, whether
 * it is removed, cleared or still there at destruction. A move takes the row out and inserts it
 * again at the target index.
 */
#include "ui/xfilelistwidget.h"

#include "task/rowkeeper.h"
#include "ui/filetreeitem.h"
#include "util/pathutil.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QCursor>
#include <QHeaderView>
#include <QMenu>

XFileListWidget::XFileListWidget(QWidget *parent)
    : QTreeWidget(parent)
{
    // A null text marks a separator; each other entry becomes an action, with its text also as
    // status tip, whose trigger calls the entry's slot.
    struct Entry { const char *text; void (XFileListWidget::*slot)(); };
    const Entry entries[] = {
        {QT_TR_NOOP("删除选择项"), &XFileListWidget::slot_atDelSel},
        {QT_TR_NOOP("清空"), &XFileListWidget::slot_atDelAll},
        {nullptr, nullptr},
        {QT_TR_NOOP("置顶"), &XFileListWidget::slot_atTop},
        {QT_TR_NOOP("上移"), &XFileListWidget::slot_atUp},
        {QT_TR_NOOP("下移"), &XFileListWidget::slot_atDown},
        {QT_TR_NOOP("置底"), &XFileListWidget::slot_atBottom},
    };
    m_menu = new QMenu(this);
    for (const Entry &e : entries) {
        if (!e.text) {
            m_menu->addSeparator();
            continue;
        }
        // QT_TR_NOOP only marks the texts; tr() translates them here at run time.
        QAction *a = new QAction(tr(e.text), this);
        a->setStatusTip(tr(e.text));
        connect(a, &QAction::triggered, this, e.slot);
        m_menu->addAction(a);
    }
}

void XFileListWidget::showEvent(QShowEvent *event)
{
    // The forms name the columns after construction; at the first show the
    // size column shrinks to its title, so the status column, which takes
    // what the file and size columns leave, has room for an error message.
    if (!m_columnsFitted && header()->count() > 2) {
        m_columnsFitted = true;
        header()->resizeSection(1, header()->sectionSizeHint(1));
    }
    QTreeWidget::showEvent(event);
}

XFileListWidget::~XFileListWidget()
{
    // The tree would delete its rows outright; rows a job holds must outlive it.
    while (topLevelItemCount() > 0)
        RowKeeper::discard(takeTopLevelItem(topLevelItemCount() - 1));
}

QList<QTreeWidgetItem *> XFileListWidget::rows() const
{
    QList<QTreeWidgetItem *> list;
    for (int i = 0; i < topLevelItemCount(); ++i)
        list << topLevelItem(i);
    return list;
}

QStringList XFileListWidget::rowPaths() const
{
    QStringList paths;
    for (int i = 0; i < topLevelItemCount(); ++i)
        paths << topLevelItem(i)->text(0);
    return paths;
}

void XFileListWidget::removeRow(QTreeWidgetItem *row)
{
    const int i = indexOfTopLevelItem(row);
    if (i >= 0)
        RowKeeper::discard(takeTopLevelItem(i));
}

void XFileListWidget::addFiles(const QStringList &paths)
{
    for (const QString &path : paths) {
        auto *row = new FileTreeItem;
        row->setFile(nativeSeparators(path));
        addTopLevelItem(row);
    }
}

void XFileListWidget::clear()
{
    // Rows are taken from the end, so no remaining row changes index while the loop runs.
    while (topLevelItemCount() > 0)
        RowKeeper::discard(takeTopLevelItem(topLevelItemCount() - 1));
}

void XFileListWidget::contextMenuEvent(QContextMenuEvent *event)
{
    // The menu opens only over a row, at the cursor, and exec blocks until it closes.
    if (itemAt(event->pos()))
        m_menu->exec(QCursor::pos());
    event->ignore();
}

void XFileListWidget::slot_atDelSel()
{
    // The selection is gathered first because taking rows out while scanning would shift the
    // indices the loop walks.
    QList<QTreeWidgetItem *> selected;
    for (int i = 0; i < topLevelItemCount(); ++i) {
        if (topLevelItem(i)->isSelected())
            selected << topLevelItem(i);
    }
    for (QTreeWidgetItem *row : selected) {
        takeTopLevelItem(indexOfTopLevelItem(row));
        // The signal goes out after the row has left the list but before it is discarded, so
        // receivers still get a live pointer.
        emit sign_atDelSel(row);
        RowKeeper::discard(row);
    }
}

void XFileListWidget::slot_atDelAll()
{
    clear();
    emit sign_atDelAll();
}

void XFileListWidget::moveCurrent(int to)
{
    QTreeWidgetItem *row = currentItem();
    const int from = row ? indexOfTopLevelItem(row) : -1;
    // A target out of range, or the row's own place, does nothing; for example, with 3 rows, to =
    // 3 is refused.
    if (from < 0 || to < 0 || to >= topLevelItemCount() || to == from)
        return;
    takeTopLevelItem(from);
    insertTopLevelItem(to, row);
    // Taking the row out can move the current item elsewhere, so it is restored and repeated moves
    // act on the same row.
    setCurrentItem(row);
}

void XFileListWidget::slot_atTop()
{
    QTreeWidgetItem *row = currentItem();
    if (!row || indexOfTopLevelItem(row) <= 0)
        return;
    moveCurrent(0);
    emit sign_atTop(row);
}

void XFileListWidget::slot_atUp()
{
    QTreeWidgetItem *row = currentItem();
    const int i = row ? indexOfTopLevelItem(row) : -1;
    if (i <= 0)
        return;
    moveCurrent(i - 1);
    emit sign_atUp(row);
}

void XFileListWidget::slot_atDown()
{
    QTreeWidgetItem *row = currentItem();
    const int i = row ? indexOfTopLevelItem(row) : -1;
    if (i < 0 || i >= topLevelItemCount() - 1)
        return;
    moveCurrent(i + 1);
    emit sign_atDown(row);
}

void XFileListWidget::slot_atBottom()
{
    QTreeWidgetItem *row = currentItem();
    const int i = row ? indexOfTopLevelItem(row) : -1;
    if (i < 0 || i >= topLevelItemCount() - 1)
        return;
    moveCurrent(topLevelItemCount() - 1);
    emit sign_atBottom(row);
}
