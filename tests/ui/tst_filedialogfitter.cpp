/*
 * Checks that FileDialogFitter, created on the application once the default locale is set to
 * Chinese, makes the widget-based QFileDialog show sizes and dates in that locale and widen its
 * detail columns so none is cut. initTestCase makes an 816-byte file, a larger file and a
 * subfolder in a temporary directory. Each test opens a dialog there and waits for the file system
 * model to list the row it needs. It then checks FileDialogFitter::detailText for a cell, or the
 * header's widths.
 */
#include "ui/filedialogfitter.h"

#include <QDateTime>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLocale>
#include <QScreen>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTreeView>
#include <QtTest>

namespace {

// Returns the cell in the given column of the row whose first-column text is name, or an invalid
// index when no row matches yet; the model lists a directory some time after the dialog opens, so
// callers poll on this.
QModelIndex rowOf(const QAbstractItemModel *model, const QModelIndex &parent, const QString &name, int column)
{
    for (int r = 0; r < model->rowCount(parent); ++r) {
        const QModelIndex i = model->index(r, 0, parent);
        if (i.data().toString() == name)
            return i.sibling(r, column);
    }
    return QModelIndex();
}

} // namespace

class TstFileDialogFitter : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void detailsInProgramLocale_data();
    void detailsInProgramLocale();
    void columnsShowWhole();

private:
    QTemporaryDir m_dir;
    QLocale m_systemDefault;
};

void TstFileDialogFitter::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // As the program starts: Chinese whatever the system says, before any widget.
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    // Parented to the application object, so it lasts the whole run.
    new FileDialogFitter(QCoreApplication::instance());
    QFile small(m_dir.filePath(QStringLiteral("small.bin")));
    QVERIFY(small.open(QIODevice::WriteOnly));
    QVERIFY(small.write(QByteArray(816, 'x')) == 816);
    small.close();
    QFile big(m_dir.filePath(QStringLiteral("big.bin")));
    QVERIFY(big.open(QIODevice::WriteOnly));
    // Sets the size without writing data: 3 × 1048576 + 307200 = 3452928 bytes, shown as 3.29 MB
    // since 3452928 / 1048576 ≈ 3.293.
    QVERIFY(big.resize(Q_INT64_C(3) * 1024 * 1024 + 1024 * 300));
    big.close();
    QVERIFY(QDir(m_dir.path()).mkdir(QStringLiteral("folder")));
}

void TstFileDialogFitter::cleanupTestCase()
{
    QLocale::setDefault(QLocale::system());
}

void TstFileDialogFitter::detailsInProgramLocale_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("expected");

    QTest::newRow("bytes") << "small.bin" << 1 << "816 字节";
    QTest::newRow("megabytes") << "big.bin" << 1 << "3.29 MB";
    QTest::newRow("folder has no size") << "folder" << 1 << "";
    // "date" is compared with the locale's own format below.
    QTest::newRow("date") << "small.bin" << 3 << QString();
    // The name column gets a null string from detailText, told apart from the empty size of a
    // folder by isNull below.
    QTest::newRow("name stays") << "small.bin" << 0 << QString();
}

void TstFileDialogFitter::detailsInProgramLocale()
{
    QFETCH(QString, name);
    QFETCH(int, column);
    QFETCH(QString, expected);

    QFileDialog dialog(nullptr, QStringLiteral("请选择文件"), m_dir.path());
    // Only the widget-based dialog has the child tree view named "treeView" that is looked up
    // below.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto *tree = dialog.findChild<QTreeView *>(QStringLiteral("treeView"));
    QVERIFY(tree);
    QTRY_VERIFY(rowOf(tree->model(), tree->rootIndex(), name, column).isValid());
    const QModelIndex index = rowOf(tree->model(), tree->rootIndex(), name, column);

    const QString shown = FileDialogFitter::detailText(index, tree->locale());
    // Column 3 holds the date: the expected text comes from the same time in the default locale's
    // short format, so the check holds on any day.
    if (column == 3) {
        // With no proxy model set, the tree's model is the dialog's QFileSystemModel, so the cast
        // can read the modification time.
        const QDateTime when = static_cast<const QFileSystemModel *>(tree->model())->lastModified(index);
        QCOMPARE(shown, QLocale().toString(when, QLocale::ShortFormat));
        // Not the system's words ("17 Dec", "12/17/26").
        QVERIFY2(shown.contains(QStringLiteral("午")), qPrintable(shown));
    } else if (column == 0) {
        QVERIFY(shown.isNull());
    } else {
        QCOMPARE(shown, expected);
    }
    // The dialog's views draw through the fitted texts.
    QVERIFY(tree->itemDelegate() == dialog.itemDelegate());
    // The dialog parents that delegate, so it is deleted with the dialog.
    QVERIFY(dialog.itemDelegate()->parent() == &dialog);
}

void TstFileDialogFitter::columnsShowWhole()
{
    QFileDialog dialog(nullptr, QStringLiteral("请选择文件"), m_dir.path());
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setViewMode(QFileDialog::Detail);
    // Taken before showing, so the last check can see that fitting the columns never left the
    // dialog narrower than its first hint.
    const QSize before = dialog.sizeHint();
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto *tree = dialog.findChild<QTreeView *>(QStringLiteral("treeView"));
    QVERIFY(tree);
    QTRY_VERIFY(rowOf(tree->model(), tree->rootIndex(), QStringLiteral("small.bin"), 3).isValid());
    QCoreApplication::processEvents();

    QHeaderView *header = tree->header();
    // Every column at least as wide as its title and as the texts it shows.
    const QModelIndex date = rowOf(tree->model(), tree->rootIndex(), QStringLiteral("small.bin"), 3);
    const int dateWidth = tree->fontMetrics().horizontalAdvance(FileDialogFitter::detailText(date, tree->locale()));
    QVERIFY2(header->sectionSize(3) > dateWidth, qPrintable(QString::number(header->sectionSize(3))));
    // Column 0, the names, is left out of this check.
    for (int column = 1; column < header->count(); ++column)
        QVERIFY(header->sectionSize(column) >= header->sectionSizeHint(column));
    // No column is cut: they all fit beside a vertical scroll bar, unless
    // the dialog already takes the screen's whole width.
    const int bar = tree->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, tree);
    // The viewport's width as if no bar were shown: a 500-pixel viewport beside a visible 15-pixel
    // bar gives 515, so the header may then be at most 500 wide.
    const int room = tree->viewport()->width() + (tree->verticalScrollBar()->isVisible() ? bar : 0);
    const bool screenWide = dialog.width() >= dialog.screen()->availableGeometry().width();
    QVERIFY2(header->length() + bar <= room || screenWide,
             qPrintable(QStringLiteral("%1 + %2 > %3").arg(header->length()).arg(bar).arg(room)));
    QVERIFY(dialog.width() >= before.width());
}

QTEST_MAIN(TstFileDialogFitter)
#include "tst_filedialogfitter.moc"
