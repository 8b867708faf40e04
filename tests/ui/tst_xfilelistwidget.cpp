/*
 * Exercises XFileListWidget's context menu, its delete and move slots and their signals, and
 * FileTreeItem's file columns. fill adds plain rows whose column 0 is a name, and order reads the
 * list back through rowPaths, so results compare as name lists. The move test is data-driven: each
 * case names a slot that is invoked by name on a four-row list with a chosen current row.
 */
#include "ui/filetreeitem.h"
#include "ui/xfilelistwidget.h"

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

class TestXFileListWidget : public QObject
{
    Q_OBJECT

private slots:
    void menuEntries();
    void menuOnlyOverRows();
    void deleteSelection();
    void deleteAll();
    void moves_data();
    void moves();
    void setFile();
    void addFiles();

private:
    static void fill(XFileListWidget &list, const QStringList &names);
    static QStringList order(const XFileListWidget &list);
};

void TestXFileListWidget::fill(XFileListWidget &list, const QStringList &names)
{
    for (const QString &n : names) {
        auto *row = new QTreeWidgetItem;
        row->setText(0, n);
        list.addTopLevelItem(row);
    }
}

// The comparisons with fill's names show that rowPaths yields column 0 of each top-level row, in
// list order.
QStringList TestXFileListWidget::order(const XFileListWidget &list)
{
    return list.rowPaths();
}

// The menu's actions must be exactly these, with separators written as |, and each must have a
// status tip equal to its text.
void TestXFileListWidget::menuEntries()
{
    XFileListWidget list;
    QStringList texts;
    for (QAction *a : list.contextMenu()->actions()) {
        texts << (a->isSeparator() ? QStringLiteral("|") : a->text());
        if (!a->isSeparator())
            QCOMPARE(a->statusTip(), a->text());
    }
    QCOMPARE(texts, (QStringList{"删除选择项", "清空", "|", "置顶", "上移", "下移", "置底"}));
}

// The menu opens only for a right-click over a row; a timer closes it so sendEvent returns, and
// records that it was seen.
void TestXFileListWidget::menuOnlyOverRows()
{
    XFileListWidget list;
    list.resize(300, 200);
    fill(list, {"a"});
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));

    bool shown = false;
    auto closeMenu = [&] {
        if (list.contextMenu()->isVisible()) {
            shown = true;
            list.contextMenu()->close();
        }
    };
    const QPoint onRow = list.visualItemRect(list.topLevelItem(0)).center();
    QTimer::singleShot(50, closeMenu);
    QContextMenuEvent onRowEvent(QContextMenuEvent::Mouse, onRow);
    QCoreApplication::sendEvent(list.viewport(), &onRowEvent);
    QVERIFY(shown);
    // The event is left unaccepted even when the menu was shown.
    QVERIFY(!onRowEvent.isAccepted());

    shown = false;
    // A point near the bottom of the viewport lies below the single row; the wait lets the timer
    // fire either way.
    QContextMenuEvent below(QContextMenuEvent::Mouse, QPoint(10, list.viewport()->height() - 5));
    QTimer::singleShot(50, closeMenu);
    QCoreApplication::sendEvent(list.viewport(), &below);
    QTest::qWait(100);
    QVERIFY(!shown);
}

void TestXFileListWidget::deleteSelection()
{
    XFileListWidget list;
    fill(list, {"a", "b", "c", "d"});
    QList<QTreeWidgetItem *> spy;
    connect(&list, &XFileListWidget::sign_atDelSel, this, [&](QTreeWidgetItem *row) {
        // Already out of the list, still alive.
        QCOMPARE(list.indexOfTopLevelItem(row), -1);
        spy << row;
    });

    list.slot_atDelSel(); // nothing selected
    QCOMPARE(spy.count(), 0);
    QCOMPARE(list.topLevelItemCount(), 4);

    // Rows 3 and 1 are selected out of order; both go, with one signal for each removed row.
    list.topLevelItem(3)->setSelected(true);
    list.topLevelItem(1)->setSelected(true);
    list.slot_atDelSel();
    QCOMPARE(order(list), (QStringList{"a", "c"}));
    QCOMPARE(spy.count(), 2);
}

void TestXFileListWidget::deleteAll()
{
    XFileListWidget list;
    QSignalSpy spy(&list, &XFileListWidget::sign_atDelAll);
    // The delete-all signal is sent even for an empty list, then again after two rows are cleared.
    list.slot_atDelAll();
    QCOMPARE(spy.count(), 1);
    fill(list, {"a", "b"});
    list.slot_atDelAll();
    QCOMPARE(list.topLevelItemCount(), 0);
    QCOMPARE(spy.count(), 2);
}

// Each case gives the current index, the slot, the expected order and whether a move signal fires.
// A move that changes nothing, including one with no current row, sends no signal.
void TestXFileListWidget::moves_data()
{
    QTest::addColumn<int>("current");
    QTest::addColumn<QString>("slot");
    QTest::addColumn<QStringList>("after");
    QTest::addColumn<bool>("signalled");
    QTest::newRow("top") << 2 << "slot_atTop" << QStringList{"c", "a", "b", "d"} << true;
    QTest::newRow("top of first") << 0 << "slot_atTop" << QStringList{"a", "b", "c", "d"} << false;
    QTest::newRow("up") << 2 << "slot_atUp" << QStringList{"a", "c", "b", "d"} << true;
    QTest::newRow("up of first") << 0 << "slot_atUp" << QStringList{"a", "b", "c", "d"} << false;
    QTest::newRow("down") << 1 << "slot_atDown" << QStringList{"a", "c", "b", "d"} << true;
    QTest::newRow("down of last") << 3 << "slot_atDown" << QStringList{"a", "b", "c", "d"} << false;
    QTest::newRow("bottom") << 0 << "slot_atBottom" << QStringList{"b", "c", "d", "a"} << true;
    QTest::newRow("bottom of last") << 3 << "slot_atBottom" << QStringList{"a", "b", "c", "d"} << false;
    QTest::newRow("no current") << -1 << "slot_atTop" << QStringList{"a", "b", "c", "d"} << false;
}

void TestXFileListWidget::moves()
{
    QFETCH(int, current);
    QFETCH(QString, slot);
    QFETCH(QStringList, after);
    QFETCH(bool, signalled);

    XFileListWidget list;
    fill(list, {"a", "b", "c", "d"});
    // An index of -1 means no current row.
    QTreeWidgetItem *row = current >= 0 ? list.topLevelItem(current) : nullptr;
    list.setCurrentItem(row);
    // With several rows selected only the current one moves.
    list.topLevelItem(3)->setSelected(true);
    int emitted = 0;
    for (auto sig : {&XFileListWidget::sign_atTop, &XFileListWidget::sign_atUp, &XFileListWidget::sign_atDown,
                     &XFileListWidget::sign_atBottom})
        connect(&list, sig, this, [&](QTreeWidgetItem *moved) {
            QCOMPARE(moved, row);
            ++emitted;
        });

    // Fails if no slot has this name.
    QVERIFY(QMetaObject::invokeMethod(&list, slot.toLatin1().constData()));
    QCOMPARE(order(list), after);
    QCOMPARE(emitted, signalled ? 1 : 0);
    // The moved row stays current after its move.
    if (row)
        QCOMPARE(list.currentItem(), row);
}

// setFile makes a relative path absolute against the working directory and fills column 0 with it
// and column 1 with the size in bytes. Column 2 is left empty and black; a missing file gets size
// 0.
void TestXFileListWidget::setFile()
{
    QTemporaryDir dir;
    QFile f(dir.filePath(QStringLiteral("data 数据.bin")));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(1234, 'x'));
    f.close();

    // The working directory is changed only around the two setFile calls and restored before any
    // check can fail and return early.
    const QString old = QDir::currentPath();
    QDir::setCurrent(dir.path());
    FileTreeItem row;
    row.setFile(QStringLiteral("data 数据.bin"));
    FileTreeItem missing;
    missing.setFile(QStringLiteral("nothing-here"));
    QDir::setCurrent(old);

    QCOMPARE(row.file(), QFileInfo(f).absoluteFilePath());
    QCOMPARE(row.text(0), row.file());
    QCOMPARE(row.text(1), QStringLiteral("1234"));
    QCOMPARE(row.text(2), QString());
    QCOMPARE(row.foreground(2).color(), QColor(Qt::black));
    QCOMPARE(missing.text(1), QStringLiteral("0"));
    QVERIFY(QFileInfo(missing.file()).isAbsolute());
}

// Rows go after those already there, in the order given, each a file row.
void TestXFileListWidget::addFiles()
{
    QTemporaryDir dir;
    const QStringList paths{dir.filePath(QStringLiteral("b.txt")), dir.filePath(QStringLiteral("a 文件.txt"))};
    XFileListWidget list;
    fill(list, {QStringLiteral("first")});
    list.addFiles(paths);
    // An empty list adds nothing.
    list.addFiles({});
    QCOMPARE(order(list), QStringList({QStringLiteral("first")}) + paths);
    // Rows from addFiles are FileTreeItem rows; these files were never created, so the size column
    // reads 0.
    QVERIFY(dynamic_cast<FileTreeItem *>(list.topLevelItem(2)));
    QCOMPARE(list.topLevelItem(2)->text(1), QStringLiteral("0"));
}

QTEST_MAIN(TestXFileListWidget)
#include "tst_xfilelistwidget.moc"
