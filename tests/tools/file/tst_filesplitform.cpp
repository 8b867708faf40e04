/*
 * Tests the split form as a user drives it: its layout and captions, how it loads and saves the
 * shared fileSplit configuration, how choosing files and an output folder fill the widgets, and
 * how starting and stopping a split change the buttons, the status column and the info label. Each
 * test builds a fresh form through makeForm() after init() has run prepareTest(), and cleanup()
 * must see finishTest() succeed. Settings are written to the CfgStore singleton before makeForm()
 * when a test needs the form to load them, and read back from it afterwards to see what the form
 * saved.
 */
#include "filetestutil.h"
#include "formtestbase.h"

#include "config/cfgstore.h"
#include "tools/file/filesplitform.h"
#include "ui/xcombobox.h"
#include "ui/xfilelistwidget.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QtTest>

#include <memory>

using namespace filetest;

class TestFileSplitForm : public FormTestBase<FileSplitForm>
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void layout();
    void loadsSection_data();
    void loadsSection();
    void methodEnablesItsInput();
    void choosingFiles();
    void choosingFolder();
    void splitsFromStart();
    void failedRowIsRed();
    void startWithEmptyList();
    void stopFreesTheButtons();
    void closingSavesOptions();

};

void TestFileSplitForm::initTestCase()
{
    prepareRun();
}

void TestFileSplitForm::init()
{
    QVERIFY(prepareTest());
}

void TestFileSplitForm::cleanup()
{
    QVERIFY(finishTest());
}

void TestFileSplitForm::layout()
{
    makeForm();
    QCOMPARE(m_form->objectName(), QStringLiteral("FileSplitForm"));
    QCOMPARE(m_form->windowTitle(), QStringLiteral("暮岚通用文件分割"));
    // The size, font family and point size are fixed values that the form must keep exactly.
    QCOMPARE(m_form->size(), QSize(646, 453));
    QCOMPARE(m_form->font().family(), QStringLiteral("微软雅黑"));
    QCOMPARE(m_form->font().pointSize(), 10);

    auto *list = child<XFileListWidget>("twFiles");
    QVERIFY(list);
    // An empty string from fileListDifferences() means the file list matches what the helper
    // expects of it.
    QCOMPARE(fileListDifferences(m_form.get()), QString());

    QCOMPARE(child<QPushButton>("btSelFile")->text(), QStringLiteral("添加分割的文件"));
    QCOMPARE(child<QLabel>("lb2")->text(), QStringLiteral("新文件保存目录："));
    QCOMPARE(child<QPushButton>("btSelPath")->text(), QStringLiteral("选择保存的目录"));
    QCOMPARE(child<QGroupBox>("groupBox")->title(), QStringLiteral("分割方法"));
    QCOMPARE(child<QRadioButton>("rbWithFileNum")->text(), QStringLiteral("按文件个数分割"));
    QCOMPARE(child<QRadioButton>("rbWithFileSize")->text(), QStringLiteral("按每文件大小分割（字节数）"));
    auto *count = child<QSpinBox>("sbFileCount");
    // The spin box bounds decide how loaded counts are clamped, as the loadsSection rows show.
    QCOMPARE(count->minimum(), 1);
    QCOMPARE(count->maximum(), 10000);
    auto *size = child<XComboBox>("cbFileSize");
    QVERIFY(size->isEditable());
    QStringList items;
    for (int i = 0; i < size->count(); ++i)
        items << size->itemText(i);
    // The presets run from largest to smallest; the box stays editable, so other sizes such as "5
    // TB" can be typed.
    QCOMPARE(items, QStringList({"2 GB", "1 GB", "700 MB", "5 MB", "700 KB", "5 KB"}));
    QCOMPARE(child<QPushButton>("btStopSplit")->text(), QStringLiteral("中止分割"));
    QCOMPARE(child<QPushButton>("btStartSplit")->text(), QStringLiteral("开始分割"));
    // Before any run only Start is enabled; a running split swaps the two.
    QVERIFY(!child<QPushButton>("btStopSplit")->isEnabled());
    QVERIFY(child<QPushButton>("btStartSplit")->isEnabled());
    QCOMPARE(child<QLabel>("lbInfo")->minimumWidth(), 128);
    QCOMPARE(child<QLabel>("lbInfo")->maximumWidth(), 512);
    QCOMPARE(list->topLevelItemCount(), 0);
}

void TestFileSplitForm::loadsSection_data()
{
    QTest::addColumn<int>("way");
    QTest::addColumn<int>("num");
    QTest::addColumn<QString>("size");
    QTest::addColumn<bool>("byCount");
    QTest::addColumn<int>("shownNum");

    // Columns: the stored SplitWay, PartNum and PartSize, then whether the count method should
    // show as chosen and which count the spin box should show.
    QTest::newRow("by count") << 1 << 5 << "3 MB" << true << 5;
    QTest::newRow("by size") << 2 << 7 << "700 KB" << false << 7;
    // A way of 0 checks the size button, not the count button, and a count of 0 is raised to the
    // spin box minimum of 1.
    QTest::newRow("missing way") << 0 << 0 << "" << false << 1;
    // An unknown way of 7 also falls back to the size method, and 20000 is cut down to the maximum
    // of 10000; the size text "9k" is shown as stored.
    QTest::newRow("unknown way") << 7 << 20000 << "9k" << false << 10000;
}

void TestFileSplitForm::loadsSection()
{
    QFETCH(int, way);
    QFETCH(int, num);
    QFETCH(QString, size);
    QFETCH(bool, byCount);
    QFETCH(int, shownNum);

    // The section is set before makeForm(), since the form reads it while being built.
    CfgFileSplit &cfg = CfgStore::instance()->fileSplit;
    cfg.SplitWay = way;
    cfg.PartNum = num;
    cfg.PartSize = size;
    cfg.Path = QStringLiteral("/some/out");
    makeForm();
    QCOMPARE(child<QRadioButton>("rbWithFileNum")->isChecked(), byCount);
    QCOMPARE(child<QRadioButton>("rbWithFileSize")->isChecked(), !byCount);
    QCOMPARE(child<QSpinBox>("sbFileCount")->isEnabled(), byCount);
    QCOMPARE(child<XComboBox>("cbFileSize")->isEnabled(), !byCount);
    QCOMPARE(child<QSpinBox>("sbFileCount")->value(), shownNum);
    // The size text is shown as stored, even when empty or not one of the presets.
    QCOMPARE(child<XComboBox>("cbFileSize")->currentText(), size);
    QCOMPARE(child<QLineEdit>("lePath")->text(), QStringLiteral("/some/out"));
}

void TestFileSplitForm::methodEnablesItsInput()
{
    makeForm();
    // Only the input of the chosen method is enabled; the two buttons are clicked in turn to check
    // both ways.
    child<QRadioButton>("rbWithFileNum")->click();
    QVERIFY(child<QSpinBox>("sbFileCount")->isEnabled());
    QVERIFY(!child<XComboBox>("cbFileSize")->isEnabled());
    child<QRadioButton>("rbWithFileSize")->click();
    QVERIFY(!child<QSpinBox>("sbFileCount")->isEnabled());
    QVERIFY(child<XComboBox>("cbFileSize")->isEnabled());
}

void TestFileSplitForm::choosingFiles()
{
    // The second file is empty, so the size column must show "0" rather than a blank.
    QVERIFY(writeBytes(path(QStringLiteral("one/a.bin")), "12345"));
    QVERIFY(writeBytes(path(QStringLiteral("one/b.bin")), ""));
    QVERIFY(writeBytes(path(QStringLiteral("two/c.bin")), "xy"));
    makeForm();
    auto *list = child<XFileListWidget>("twFiles");
    m_form->setSourceFiles({path(QStringLiteral("one/a.bin")), path(QStringLiteral("one/b.bin"))});
    QCOMPARE(list->rowPaths(), QStringList({path(QStringLiteral("one/a.bin")), path(QStringLiteral("one/b.bin"))}));
    // Column 1 holds each file's size in bytes; column 2, the status, stays blank until a run.
    QCOMPARE(list->topLevelItem(0)->text(1), QStringLiteral("5"));
    QCOMPARE(list->topLevelItem(1)->text(1), QStringLiteral("0"));
    QVERIFY(list->topLevelItem(0)->text(2).isEmpty());
    // The first selection sets the output folder, the stored Path and the stored LastPath to the
    // folder the files came from.
    QCOMPARE(child<QLineEdit>("lePath")->text(), path(QStringLiteral("one")));
    QCOMPARE(CfgStore::instance()->fileSplit.Path, path(QStringLiteral("one")));
    QCOMPARE(CfgStore::instance()->fileSplit.LastPath, path(QStringLiteral("one")));

    // Files from another folder replace the list; the folder stays.
    m_form->setSourceFiles({path(QStringLiteral("two/c.bin"))});
    QCOMPARE(list->rowPaths(), QStringList({path(QStringLiteral("two/c.bin"))}));
    QCOMPARE(child<QLineEdit>("lePath")->text(), path(QStringLiteral("one")));
    QCOMPARE(CfgStore::instance()->fileSplit.LastPath, path(QStringLiteral("one")));

    // A cancelled dialog empties the list.
    m_form->setSourceFiles({});
    QCOMPARE(list->topLevelItemCount(), 0);
}

void TestFileSplitForm::choosingFolder()
{
    makeForm();
    m_form->setOutputFolder(path(QStringLiteral("out")));
    QCOMPARE(child<QLineEdit>("lePath")->text(), path(QStringLiteral("out")));
    QCOMPARE(CfgStore::instance()->fileSplit.Path, path(QStringLiteral("out")));
    QCOMPARE(CfgStore::instance()->fileSplit.LastPath, path(QStringLiteral("out")));
    m_form->setOutputFolder(QString());
    QCOMPARE(child<QLineEdit>("lePath")->text(), path(QStringLiteral("out")));
}

void TestFileSplitForm::splitsFromStart()
{
    const QByteArray first = patternBytes(12000, 1);
    const QByteArray second = patternBytes(7, 2);
    QVERIFY(writeBytes(path(QStringLiteral("data.bin")), first));
    QVERIFY(writeBytes(path(QStringLiteral("small.bin")), second));
    makeForm();
    m_form->setSourceFiles({path(QStringLiteral("data.bin")), path(QStringLiteral("small.bin"))});
    m_form->setOutputFolder(path(QStringLiteral("parts")));
    // The size is typed into the editable box rather than chosen, and no method button is clicked
    // before the run.
    child<XComboBox>("cbFileSize")->setEditText(QStringLiteral("5 KB"));
    child<QPushButton>("btStartSplit")->click();
    // While the split runs Start is disabled and Stop enabled; waitUntilIdle() waits on the Start
    // button.
    QVERIFY(!child<QPushButton>("btStartSplit")->isEnabled());
    QVERIFY(child<QPushButton>("btStopSplit")->isEnabled());
    QVERIFY(waitUntilIdle(child<QPushButton>("btStartSplit")));
    QVERIFY(!child<QPushButton>("btStopSplit")->isEnabled());

    QCOMPARE(child<QLabel>("lbInfo")->text(), QStringLiteral("完成。"));
    auto *list = child<XFileListWidget>("twFiles");
    for (int i = 0; i < 2; ++i) {
        QCOMPARE(list->topLevelItem(i)->text(2), QStringLiteral("完成"));
        // A finished row's status is drawn in black; failed rows are drawn in red.
        QCOMPARE(list->topLevelItem(i)->foreground(2).color(), QColor(Qt::black));
    }
    QCOMPARE(namesIn(path(QStringLiteral("parts"))),
             QStringList({"data.bin.03-01.part", "data.bin.03-02.part", "data.bin.03-03.part", "small.bin.01-01.part"}));
    QVERIFY(fileBytes(path(QStringLiteral("parts/small.bin.01-01.part"))) == second);

    const CfgFileSplit &cfg = CfgStore::instance()->fileSplit;
    // Starting a split stores the file list, the method, the size and the folder in the
    // configuration.
    QCOMPARE(cfg.splitFiles, list->rowPaths());
    QCOMPARE(cfg.SplitWay, 2);
    QCOMPARE(cfg.PartSize, QStringLiteral("5 KB"));
    QCOMPARE(cfg.Path, path(QStringLiteral("parts")));
}

void TestFileSplitForm::failedRowIsRed()
{
    QVERIFY(writeBytes(path(QStringLiteral("good")), "abcd"));
    makeForm();
    child<QRadioButton>("rbWithFileNum")->click();
    child<QSpinBox>("sbFileCount")->setValue(2);
    // "gone" is never written, so the first row cannot be opened while the second still splits
    // into two parts.
    m_form->setSourceFiles({path(QStringLiteral("gone")), path(QStringLiteral("good"))});
    m_form->setOutputFolder(path(QStringLiteral("parts")));
    child<QPushButton>("btStartSplit")->click();
    QVERIFY(waitUntilIdle(child<QPushButton>("btStartSplit")));
    auto *list = child<XFileListWidget>("twFiles");
    QVERIFY(list->topLevelItem(0)->text(2).startsWith(QStringLiteral("错误：无法打开要分割的文件：")));
    QCOMPARE(list->topLevelItem(0)->foreground(2).color(), QColor(Qt::red));
    QCOMPARE(list->topLevelItem(1)->text(2), QStringLiteral("完成"));
    // The last row's success does not hide the failure before it.
    QCOMPARE(child<QLabel>("lbInfo")->text(), QStringLiteral("错误：完成，有1个文件失败。"));
    // The chosen method and count are stored even though a row failed.
    QCOMPARE(CfgStore::instance()->fileSplit.SplitWay, 1);
    QCOMPARE(CfgStore::instance()->fileSplit.PartNum, 2);

    // A size that makes no sense fails the row before anything is written.
    child<QRadioButton>("rbWithFileSize")->click();
    child<XComboBox>("cbFileSize")->setEditText(QStringLiteral("5 TB"));
    m_form->setSourceFiles({path(QStringLiteral("good"))});
    child<QPushButton>("btStartSplit")->click();
    QVERIFY(waitUntilIdle(child<QPushButton>("btStartSplit")));
    // The status holds the row's own message after the error prefix, so the unit check's text
    // reaches the user unchanged.
    QCOMPARE(list->topLevelItem(0)->text(2), QStringLiteral("错误：不支持的大小单位：TB（可用 B、KB、MB、GB）"));
    QCOMPARE(child<QLabel>("lbInfo")->text(), QStringLiteral("错误：完成，有1个文件失败。"));
}

void TestFileSplitForm::startWithEmptyList()
{
    makeForm();
    child<QPushButton>("btStartSplit")->click();
    QVERIFY(waitUntilIdle(child<QPushButton>("btStartSplit")));
    // Starting with no files still ends the run and reports it as done.
    QCOMPARE(child<QLabel>("lbInfo")->text(), QStringLiteral("完成。"));
}

void TestFileSplitForm::stopFreesTheButtons()
{
    QVERIFY(writeBytes(path(QStringLiteral("s")), patternBytes(1000)));
    makeForm();
    m_form->setSourceFiles({path(QStringLiteral("s"))});
    m_form->setOutputFolder(path(QStringLiteral("parts")));
    child<QPushButton>("btStartSplit")->click();
    // Stop is clicked at once, before the split can finish, and the buttons must be restored
    // without waiting for it.
    child<QPushButton>("btStopSplit")->click();
    QVERIFY(child<QPushButton>("btStartSplit")->isEnabled());
    QVERIFY(!child<QPushButton>("btStopSplit")->isEnabled());
    // The job's work is waited for through the global thread pool, then pending events are
    // handled, so any step it still sent would now be shown.
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    // None of the stopped job's steps is shown.
    QVERIFY(child<QLabel>("lbInfo")->text().isEmpty());
    QVERIFY(child<XFileListWidget>("twFiles")->topLevelItem(0)->text(2).isEmpty());
}

void TestFileSplitForm::closingSavesOptions()
{
    makeForm();
    m_form->setSourceFiles({path(QStringLiteral("x"))});
    // The folder is typed into the line edit rather than set through setOutputFolder(); closing
    // must still store it.
    child<QLineEdit>("lePath")->setText(QStringLiteral("/typed/folder"));
    child<QRadioButton>("rbWithFileNum")->click();
    child<QSpinBox>("sbFileCount")->setValue(9);
    QVERIFY(m_form->close());
    const CfgFileSplit &cfg = CfgStore::instance()->fileSplit;
    QCOMPARE(cfg.Path, QStringLiteral("/typed/folder"));
    QCOMPARE(cfg.SplitWay, 1);
    QCOMPARE(cfg.PartNum, 9);
    // The file list is stored as shown, even for a path that was never written.
    QCOMPARE(cfg.splitFiles, QStringList({path(QStringLiteral("x"))}));
}

QTEST_MAIN(TestFileSplitForm)
#include "tst_filesplitform.moc"
