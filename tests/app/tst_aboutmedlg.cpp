/*
 * Exercises AboutMeDlg through Qt Test: each slot builds a fresh dialog and checks its widgets,
 * texts, character formats, sizes and how it keeps its geometry. initTestCase points user-scope
 * native QSettings at a temporary directory and sets the application identity. As a result, every
 * default-constructed QSettings, in the dialog and in the tests alike, reads and writes one
 * throwaway store. init empties that store before each test, so a geometry saved by one test
 * cannot change the sizes another expects. The paragraph checks are table-driven through
 * paragraphFonts_data.
 */
#include "app/aboutmedlg.h"

#include <QLabel>
#include <QLayout>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QtTest>

class TstAboutMeDlg : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void layoutAndTexts();
    void paragraphFonts_data();
    void paragraphFonts();
    void textIsReadOnly();
    void firstShowSize();
    void closeStoresGeometry();
    void escapeStoresNothing();

private:
    // Lives as long as the test object, so the settings path stays valid through every test; the
    // directory is removed when the object is destroyed.
    QTemporaryDir m_settingsDir;
};

void TstAboutMeDlg::initTestCase()
{
    QVERIFY(m_settingsDir.isValid());
    // Must run before any QSettings is built, or the dialog would read and write the real user
    // store.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settingsDir.path());
    QCoreApplication::setOrganizationName(QStringLiteral("korvanet"));
    QCoreApplication::setApplicationName(QStringLiteral("tessellon"));
}

void TstAboutMeDlg::init()
{
    // Clearing before each test, not after, also covers a test that fails midway and leaves a
    // stored geometry behind.
    QSettings().clear();
}

void TstAboutMeDlg::layoutAndTexts()
{
    AboutMeDlg dialog;
    QCOMPARE(dialog.objectName(), QStringLiteral("AboutMeDlg"));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("暮岚文件分割 - 关于本软件"));
    // Qt adds the title and system-menu hints to any window that names a
    // title bar button; what the dialog asks for is a dialog with only a close button.
    const Qt::WindowFlags added = Qt::WindowTitleHint | Qt::WindowSystemMenuHint;
    // The remaining flags are compared as one raw integer, so any change to the dialog's window
    // flags fails here.
    QCOMPARE(int(dialog.windowFlags() & ~added), 0x8000003);
    QCOMPARE(dialog.font().family(), QStringLiteral("微软雅黑"));
    QCOMPARE(dialog.font().pointSize(), 10);
    // Equal values mean AboutMeDlg's own meta-object declares no methods: it adds no signals,
    // slots or invokables beyond those it inherits.
    QCOMPARE(dialog.metaObject()->methodCount(), dialog.metaObject()->methodOffset());

    auto *logo = dialog.findChild<QLabel *>(QStringLiteral("lb1"));
    QVERIFY(logo);
    // Qt::ReturnByValue selects the overload that returns a QPixmap rather than a pointer.
    QVERIFY(!logo->pixmap(Qt::ReturnByValue).isNull());
    QVERIFY(!logo->hasScaledContents());
    QCOMPARE(logo->sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);

    auto *name = dialog.findChild<QLabel *>(QStringLiteral("lb2"));
    QVERIFY(name);
    QCOMPARE(name->text(), QStringLiteral("暮岚文件分割 v2.0"));
    QCOMPARE(int(name->textInteractionFlags()), 7);

    auto *text = dialog.findChild<QTextEdit *>();
    QVERIFY(text);
    QCOMPARE(text->frameShape(), QFrame::NoFrame);
    QCOMPARE(text->sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
    QCOMPARE(text->sizePolicy().verticalPolicy(), QSizePolicy::Expanding);
    const QStringList paragraphs = {
        QStringLiteral("操作前请做好数据备份。"),
        QStringLiteral("数据无价，请谨慎操作。"),
        QString(),
        QStringLiteral("版本历史"),
        QStringLiteral("v1.1（2021-12-01）"),
        QStringLiteral("    1）发布2.0。"),
        QString(),
        QStringLiteral("v1.0（2021-06-01）"),
        QStringLiteral("    1）发布1.0。"),
        QString(),
    };
    // toPlainText joins blocks with newlines, so each empty string is an empty paragraph and the
    // trailing one means the document ends with an empty block.
    QCOMPARE(text->toPlainText(), paragraphs.join(QLatin1Char('\n')));

    auto *layMain = dialog.findChild<QLayout *>(QStringLiteral("layMain"));
    QVERIFY(layMain);
    QCOMPARE(layMain->contentsMargins(), QMargins(2, 2, 2, 2));
    auto *lay1 = dialog.findChild<QLayout *>(QStringLiteral("lay1"));
    QVERIFY(lay1);
    QCOMPARE(lay1->contentsMargins(), QMargins(6, 6, 6, 6));
}

void TstAboutMeDlg::paragraphFonts_data()
{
    QTest::addColumn<int>("paragraph"); // from 1
    QTest::addColumn<int>("pointSize");
    QTest::addColumn<bool>("heavy");
    QTest::addColumn<QColor>("colour");

    // Paragraphs 3, 5, 7, 8 and 10 are not checked; a default-constructed QColor is invalid, which
    // tells paragraphFonts to skip the colour comparison.
    QTest::newRow("1 warning") << 1 << 12 << true << QColor(Qt::red);
    QTest::newRow("2 warning") << 2 << 12 << true << QColor(Qt::red);
    QTest::newRow("4 history") << 4 << 9 << false << QColor();
    QTest::newRow("6 entry") << 6 << 9 << false << QColor();
    QTest::newRow("9 entry") << 9 << 9 << false << QColor();
}

void TstAboutMeDlg::paragraphFonts()
{
    QFETCH(int, paragraph);
    QFETCH(int, pointSize);
    QFETCH(bool, heavy);
    QFETCH(QColor, colour);

    AboutMeDlg dialog;
    QTextDocument *document = dialog.findChild<QTextEdit *>()->document();
    // The table counts paragraphs from 1 while QTextDocument numbers blocks from 0, so row "4
    // history" reads block 3.
    const QTextBlock block = document->findBlockByNumber(paragraph - 1);
    QVERIFY(block.isValid());
    QTextCursor cursor(block);
    // A cursor reports the format of the character before its position; at the block start that is
    // none, so it moves one character on to read the block's first character.
    cursor.movePosition(QTextCursor::NextCharacter);
    const QTextCharFormat format = cursor.charFormat();
    QCOMPARE(format.fontFamily(), QStringLiteral("SimSun"));
    // Font point sizes are qreal; rounding lets a size such as 12.0 compare with the integer
    // column.
    QCOMPARE(qRound(format.fontPointSize()), pointSize);
    // Only whether the weight is above Normal is checked, so any weight heavier than normal passes
    // for the warning rows.
    QCOMPARE(format.fontWeight() > QFont::Normal, heavy);
    if (colour.isValid())
        QCOMPARE(format.foreground().color(), colour);
    // Zero margins and indent on every checked block keep the text flush with the editor's edge.
    QCOMPARE(block.blockFormat().topMargin(), 0.0);
    QCOMPARE(block.blockFormat().leftMargin(), 0.0);
    QCOMPARE(block.blockFormat().textIndent(), 0.0);
}

void TstAboutMeDlg::textIsReadOnly()
{
    AboutMeDlg dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto *text = dialog.findChild<QTextEdit *>();
    QVERIFY(text->isReadOnly());
    const QString before = text->toPlainText();
    text->setFocus();
    // keyClicks sends real key events to the focused editor; a read-only QTextEdit ignores them,
    // so the text must come out unchanged.
    QTest::keyClicks(text, QStringLiteral("abc"));
    QCOMPARE(text->toPlainText(), before);
    // Selectable, so it can be copied.
    text->selectAll();
    QVERIFY(text->textCursor().hasSelection());
}

void TstAboutMeDlg::firstShowSize()
{
    AboutMeDlg dialog;
    // Checked before and after show: with no stored geometry the size must come from the
    // constructor, and showing must not change it.
    QCOMPARE(dialog.size(), QSize(648, 448));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(dialog.size(), QSize(648, 448));
}

void TstAboutMeDlg::closeStoresGeometry()
{
    {
        AboutMeDlg dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        dialog.setGeometry(120, 90, 600, 420);
        // A resize can reach the window system asynchronously, so QTRY_COMPARE waits for the new
        // size before the close that stores it.
        QTRY_COMPARE(dialog.size(), QSize(600, 420));
        // close() returns true when the close event was accepted; the inner scope then destroys
        // the dialog before the settings are read.
        QVERIFY(dialog.close());
    }
    QVERIFY(QSettings().contains(QStringLiteral("AboutMeDlg/Geometry")));
    AboutMeDlg again;
    // The new dialog takes the stored geometry in its constructor, before it is ever shown.
    QCOMPARE(again.size(), QSize(600, 420));
}

void TstAboutMeDlg::escapeStoresNothing()
{
    {
        AboutMeDlg dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        dialog.resize(500, 400);
        QTRY_COMPARE(dialog.size(), QSize(500, 400));
        QTest::keyClick(&dialog, Qt::Key_Escape);
        QVERIFY(!dialog.isVisible());
        // Escape goes through QDialog's reject path, leaving the result Rejected; the checks below
        // require that this path stores no geometry.
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
    }
    QVERIFY(!QSettings().contains(QStringLiteral("AboutMeDlg/Geometry")));
    AboutMeDlg again;
    // 648×448 is the constructor's size, so nothing was restored from the 500×400 resize.
    QCOMPARE(again.size(), QSize(648, 448));
}

QTEST_MAIN(TstAboutMeDlg)
#include "tst_aboutmedlg.moc"
