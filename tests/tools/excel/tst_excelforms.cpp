// Both Excel forms on the offscreen platform: their widgets as built, the
// options loaded and stored, the companions of each way, the file dialogs,
// the checks on Start, and real runs shown in the list and the status line.

#include "support/formdriver.h"

#include "config/cfgstore.h"
#include "exceltestutil.h"
#include "task/taskmetatypes.h"
#include "tools/excel/exceljoinform.h"
#include "tools/excel/excelsplitform.h"
#include "ui/xfilelistwidget.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QtTest>

#include <memory>

using namespace exceltest;

// Drives ExcelJoinForm and ExcelSplitForm on the offscreen platform through the formdriver
// helpers. One WorkbookProbe with its own office instance builds the source workbooks and reads
// the results. The offscreen runs must leave exactly that one office process behind.
class TestExcelForms : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void joinAsBuilt();
    void joinLoadsAndStores_data();
    void joinLoadsAndStores();
    void joinNumbersFollowTheirWay();
    void joinStartChecks_data();
    void joinStartChecks();
    void joinDialogs();
    void joinEndToEnd();

    void splitAsBuilt();
    void splitLoads_data();
    void splitLoads();
    void splitStoresOneWay();
    void splitDialogs();
    void splitEndToEnd();
    void splitWithoutRowsOrFolder();
    void bothFormsKeepDatesAndHiddenSheets();

private:
    // Resolves a file name inside the shared temporary folder.
    QString path(const QString &name) const { return m_dir.filePath(name); }

    // Holds a.xlsx and b.xlsx, made once in initTestCase, and the outputs of each test.
    QTemporaryDir m_dir;
    // Handed to keepFormSettingsIn, so the geometry the forms save lands here.
    QTemporaryDir m_settings;
    WorkbookProbe m_probe;
    // The baseline that the end-to-end tests compare against, to check that the forms' own office
    // processes have ended.
    QList<qint64> m_probeOffice; // the probe's own office process
};

void TestExcelForms::initTestCase()
{
    registerTaskMetaTypes();
    keepFormSettingsIn(m_settings.path());
    QVERIFY(m_dir.isValid());
    QString error;
    // Starts the probe once for the whole case. Exactly one office child must exist afterwards,
    // and that child becomes m_probeOffice.
    QVERIFY2(m_probe.start(&error), qPrintable(error));
    m_probeOffice = officeChildren();
    QCOMPARE(m_probeOffice.size(), 1);
    // a.xlsx holds one 3×2 sheet "A". b.xlsx holds sheets "B" (2×2) and "C" (1×2).
    QVERIFY(m_probe.makeWorkbook(path("a.xlsx"), {{"A", grid("a", 1, 3, 2)}}));
    QVERIFY(m_probe.makeWorkbook(path("b.xlsx"), {{"B", grid("b", 1, 2, 2)}, {"C", grid("c", 1, 1, 2)}}));
}

void TestExcelForms::init()
{
    // What a first run without a configuration file reads.
    CfgStore::instance()->excelSplit.readJson(QJsonObject());
    // Done before every test, so values one test stores through a form cannot leak into the next.
    CfgStore::instance()->excelJoin.readJson(QJsonObject());
}

void TestExcelForms::cleanup()
{
    // Waits for any job a form left in the global pool and delivers its queued signals before the
    // next test builds new forms.
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
}

void TestExcelForms::cleanupTestCase()
{
    m_probe.stop();
    // After stop, no office child may remain.
    QCOMPARE(officeChildren(), QList<qint64>());
}

// A freshly built join form, checked against the empty configuration that init leaves.
void TestExcelForms::joinAsBuilt()
{
    ExcelJoinForm form;
    QCOMPARE(form.objectName(), QStringLiteral("ExcelJoinForm"));
    QCOMPARE(form.windowTitle(), QStringLiteral("暮岚excel表格合并"));
    QCOMPARE(form.font().family(), QStringLiteral("微软雅黑"));
    QCOMPARE(fileListDifferences(&form), QString());
    QCOMPARE(child<QPushButton>(&form, "btAddFile")->text(), QStringLiteral("添加要合并的文件"));
    QCOMPARE(child<QLabel>(&form, "lb1")->text(), QStringLiteral("请选择合并后的新文件："));
    QCOMPARE(child<QPushButton>(&form, "btSelEntireFile")->text(), QStringLiteral("选择合并后的文件"));
    QCOMPARE(child<QRadioButton>(&form, "rbJoinWithSheet")->text(),
             QStringLiteral("按页合并（所有源文件中的页合并到一个文件中）"));
    QCOMPARE(child<QRadioButton>(&form, "rbJoinWithLine")->text(), QStringLiteral("按行合并"));
    QCOMPARE(child<QCheckBox>(&form, "cbAddEmptyLine")->text(), QStringLiteral("在拼接行中插入"));
    QCOMPARE(child<QLabel>(&form, "lb2")->text(), QStringLiteral("个空白行"));
    QCOMPARE(child<QCheckBox>(&form, "cbDeleteHead")->text(), QStringLiteral("删除源文件中第二页及以后页的第一行"));
    QCOMPARE(child<QRadioButton>(&form, "rbJoinWithColumn")->text(), QStringLiteral("按列合并"));
    QCOMPARE(child<QCheckBox>(&form, "cbAddEmptyColumn")->text(), QStringLiteral("在拼接列中插入"));
    QCOMPARE(child<QLabel>(&form, "lb3")->text(), QStringLiteral("个空白列"));
    QCOMPARE(child<QPushButton>(&form, "btStopJoin")->text(), QStringLiteral("中止合并"));
    QCOMPARE(child<QPushButton>(&form, "btStartJoin")->text(), QStringLiteral("开始合并"));
    // Both blank-count spin boxes run from 0 to 10000 and start at 0.
    for (const char *name : {"sbEmptyLineNum", "sbEmptyColumnNum"}) {
        QCOMPARE(child<QSpinBox>(&form, name)->minimum(), 0);
        QCOMPARE(child<QSpinBox>(&form, name)->maximum(), 10000);
        QCOMPARE(child<QSpinBox>(&form, name)->value(), 0);
    }
    // "JoinWay" 0, as a first run reads it: the built way, companions off.
    QVERIFY(child<QRadioButton>(&form, "rbJoinWithSheet")->isChecked());
    for (const char *name : {"cbAddEmptyLine", "sbEmptyLineNum", "cbDeleteHead", "cbAddEmptyColumn",
                             "sbEmptyColumnNum", "btStopJoin"})
        QVERIFY2(!child<QWidget>(&form, name)->isEnabled(), name);
    QVERIFY(child<QPushButton>(&form, "btStartJoin")->isEnabled());
    QCOMPARE(child<QLabel>(&form, "lbInfo")->minimumWidth(), 128);
    QCOMPARE(child<QLabel>(&form, "lbInfo")->maximumWidth(), 512);
}

// The way and the two numbers go into the configuration. checked names the radio button the form
// should show, and shownLines and shownColumns the numbers after the spin boxes clamp them. For
// example, 20000 becomes 10000 and -5 becomes 0.
void TestExcelForms::joinLoadsAndStores_data()
{
    QTest::addColumn<int>("joinWay");
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("columns");
    QTest::addColumn<QString>("checked");
    QTest::addColumn<int>("shownLines");
    QTest::addColumn<int>("shownColumns");
    QTest::newRow("downwards") << 2 << 3 << 4 << "rbJoinWithLine" << 3 << 4;
    QTest::newRow("side by side") << 3 << 0 << 7 << "rbJoinWithColumn" << 0 << 7;
    QTest::newRow("by sheets, numbers held in range") << 1 << 20000 << -5 << "rbJoinWithSheet" << 10000 << 0;
    QTest::newRow("no such way") << 9 << 1 << 1 << "rbJoinWithSheet" << 1 << 1;
}

void TestExcelForms::joinLoadsAndStores()
{
    QFETCH(int, joinWay);
    QFETCH(int, lines);
    QFETCH(int, columns);
    QFETCH(QString, checked);
    QFETCH(int, shownLines);
    QFETCH(int, shownColumns);
    CfgExcelJoin &c = CfgStore::instance()->excelJoin;
    c.EntireFile = path("joined.xlsx");
    c.JoinWay = joinWay;
    c.AddEmptyLine = true;
    c.EmptyLineNum = lines;
    c.DeleteHead = true;
    c.AddEmptyColumn = false;
    c.EmptyColumnNum = columns;
    ExcelJoinForm form;
    QCOMPARE(child<QLineEdit>(&form, "leEntireFile")->text(), path("joined.xlsx"));
    QVERIFY(child<QRadioButton>(&form, checked.toLatin1().constData())->isChecked());
    // The line companion is enabled only for way 2 and the column number only for way 3, whatever
    // the loaded check states.
    QCOMPARE(child<QCheckBox>(&form, "cbAddEmptyLine")->isEnabled(), joinWay == 2);
    QCOMPARE(child<QSpinBox>(&form, "sbEmptyColumnNum")->isEnabled(), joinWay == 3);
    QVERIFY(child<QCheckBox>(&form, "cbAddEmptyLine")->isChecked());
    QVERIFY(child<QCheckBox>(&form, "cbDeleteHead")->isChecked());
    QVERIFY(!child<QCheckBox>(&form, "cbAddEmptyColumn")->isChecked());
    QCOMPARE(child<QSpinBox>(&form, "sbEmptyLineNum")->value(), shownLines);
    QCOMPARE(child<QSpinBox>(&form, "sbEmptyColumnNum")->value(), shownColumns);

    // Closing stores what the form shows; blanks around the output stay.
    child<QLineEdit>(&form, "leEntireFile")->setText(QStringLiteral(" %1 ").arg(path("x.xlsx")));
    // Closing the form writes its fields back into the configuration section.
    form.close();
    QCOMPARE(c.EntireFile, QStringLiteral(" %1 ").arg(path("x.xlsx")));
    // Ways 1 to 3 are stored unchanged; any other value, such as 9, is stored as 1.
    QCOMPARE(c.JoinWay, joinWay >= 1 && joinWay <= 3 ? joinWay : 1);
    QCOMPARE(c.EmptyLineNum, shownLines);
    QCOMPARE(c.EmptyColumnNum, shownColumns);
    QVERIFY(c.AddEmptyLine && c.DeleteHead && !c.AddEmptyColumn);
    // No files were added, so the stored file list is empty.
    QCOMPARE(c.joinFiles, QStringList());
    // The geometry is saved in QSettings under the form's object name.
    QVERIFY(QSettings().contains(QStringLiteral("ExcelJoinForm/Geometry")));
}

// Clicking a way enables its companions and disables those of the other ways.
void TestExcelForms::joinNumbersFollowTheirWay()
{
    ExcelJoinForm form;
    child<QRadioButton>(&form, "rbJoinWithLine")->click();
    for (const char *name : {"cbAddEmptyLine", "sbEmptyLineNum", "cbDeleteHead"})
        QVERIFY2(child<QWidget>(&form, name)->isEnabled(), name);
    // The number follows the way, not its check box.
    QVERIFY(!child<QCheckBox>(&form, "cbAddEmptyLine")->isChecked());
    QVERIFY(child<QSpinBox>(&form, "sbEmptyLineNum")->isEnabled());
    QVERIFY(!child<QSpinBox>(&form, "sbEmptyColumnNum")->isEnabled());
    child<QRadioButton>(&form, "rbJoinWithColumn")->click();
    // cbDeleteHead belongs to the line way only.
    QVERIFY(!child<QCheckBox>(&form, "cbDeleteHead")->isEnabled());
    QVERIFY(child<QCheckBox>(&form, "cbAddEmptyColumn")->isEnabled());
    QVERIFY(child<QSpinBox>(&form, "sbEmptyColumnNum")->isEnabled());
    child<QRadioButton>(&form, "rbJoinWithSheet")->click();
    QVERIFY(!child<QSpinBox>(&form, "sbEmptyColumnNum")->isEnabled());
}

void TestExcelForms::joinStartChecks_data()
{
    QTest::addColumn<QString>("output");
    QTest::addColumn<bool>("rows");
    QTest::addColumn<QString>("message");
    QTest::newRow("no output") << QString() << true << QStringLiteral("请选择合并后的新文件！");
    QTest::newRow("blank output") << QStringLiteral("   ") << true << QStringLiteral("请选择合并后的新文件！");
    QTest::newRow("no rows") << path("joined.xlsx") << false << QStringLiteral("请添加要合并的！");
}

void TestExcelForms::joinStartChecks()
{
    QFETCH(QString, output);
    QFETCH(bool, rows);
    QFETCH(QString, message);
    ExcelJoinForm form;
    if (rows) {
        chooseFiles(m_dir.path(), {"a.xlsx"});
        child<QPushButton>(&form, "btAddFile")->click();
    }
    child<QLineEdit>(&form, "leEntireFile")->setText(output);
    // refusedStart is asked for this message with btStartJoin and btStopJoin; the test expects no
    // difference reported.
    QCOMPARE(refusedStart(&form, message, "btStartJoin", "btStopJoin"), QString());
    // A failed check stores nothing.
    QCOMPARE(CfgStore::instance()->excelJoin.EntireFile, QString());
}

void TestExcelForms::joinDialogs()
{
    const QString sub = path("sub");
    QVERIFY(QDir().mkpath(sub));
    // Only the folder of this stored output matters: both dialogs below open in sub.
    CfgStore::instance()->excelJoin.EntireFile = sub + QStringLiteral("/old.xlsx");
    ExcelJoinForm form;
    QString openedIn, caption;
    // chooseFiles records the folder the dialog opened in and its caption.
    chooseFiles(m_dir.path(), {"a.xlsx", "b.xlsx"}, &openedIn, &caption);
    child<QPushButton>(&form, "btAddFile")->click();
    // The dialogs start in the folder of the stored output.
    QCOMPARE(openedIn, sub);
    QCOMPARE(caption, QStringLiteral("请选择一个或多个要合并的文件"));
    auto *list = child<XFileListWidget>(&form, "twFiles");
    QCOMPARE(list->rowPaths(), (QStringList{path("a.xlsx"), path("b.xlsx")}));
    // The second column shows the file size in bytes.
    QCOMPARE(list->rows().at(0)->text(1), QString::number(QFileInfo(path("a.xlsx")).size()));
    // A second choice replaces the rows; a cancelled one empties the list.
    chooseFiles(m_dir.path(), {"b.xlsx"});
    child<QPushButton>(&form, "btAddFile")->click();
    QCOMPARE(list->rowPaths(), QStringList{path("b.xlsx")});
    chooseFiles(m_dir.path(), {});
    child<QPushButton>(&form, "btAddFile")->click();
    QCOMPARE(list->topLevelItemCount(), 0);

    openedIn.clear();
    answerFileDialog(m_dir.path(), QStringLiteral("new.xlsx"), false, &openedIn, &caption);
    child<QPushButton>(&form, "btSelEntireFile")->click();
    QCOMPARE(openedIn, sub);
    QCOMPARE(caption, QStringLiteral("请选择合并后的新文件"));
    QCOMPARE(child<QLineEdit>(&form, "leEntireFile")->text(), path("new.xlsx"));
    QCOMPARE(CfgStore::instance()->excelJoin.EntireFile, sub + QStringLiteral("/old.xlsx"));
    // A cancelled save dialog leaves the typed output unchanged.
    answerFileDialog(m_dir.path(), QString(), true);
    child<QPushButton>(&form, "btSelEntireFile")->click();
    QCOMPARE(child<QLineEdit>(&form, "leEntireFile")->text(), path("new.xlsx"));
}

// Joins a.xlsx and b.xlsx by lines with one blank row between the pieces.
void TestExcelForms::joinEndToEnd()
{
    ExcelJoinForm form;
    form.show();
    chooseFiles(m_dir.path(), {"a.xlsx", "b.xlsx"});
    child<QPushButton>(&form, "btAddFile")->click();
    child<QLineEdit>(&form, "leEntireFile")->setText(path("down.xlsx"));
    child<QRadioButton>(&form, "rbJoinWithLine")->click();
    child<QCheckBox>(&form, "cbAddEmptyLine")->setChecked(true);
    child<QSpinBox>(&form, "sbEmptyLineNum")->setValue(1);
    auto *start = child<QPushButton>(&form, "btStartJoin");
    start->click();
    // While a job runs, Start is disabled and Stop enabled.
    QVERIFY(!start->isEnabled());
    QVERIFY(child<QPushButton>(&form, "btStopJoin")->isEnabled());
    // Waits up to 120 s for the run to finish and Start to come back.
    QVERIFY(waitUntilIdle(start, 120000, 120000));
    QCOMPARE(child<QLabel>(&form, "lbInfo")->text(), QStringLiteral("完成合并。"));
    QCOMPARE(rowStatuses(&form), (QStringList{"完成", "完成"}));
    const QList<SheetContent> out = m_probe.read(path("down.xlsx"));
    QCOMPARE(out.size(), 1);
    // The blank row goes between every pair of joined sheets, not only between files: 3 rows of a,
    // a blank, 2 of b, a blank, 1 of c, for 8 rows in one sheet.
    const QList<QStringList> expected =
        grid("a", 1, 3, 2) + QList<QStringList>{{"", ""}} + grid("b", 1, 2, 2) + QList<QStringList>{{"", ""}}
        + grid("c", 1, 1, 2);
    QCOMPARE(out[0].rows, expected);
    // Starting stores the file list and the chosen way, 2 for lines.
    QCOMPARE(CfgStore::instance()->excelJoin.joinFiles, (QStringList{path("a.xlsx"), path("b.xlsx")}));
    QCOMPARE(CfgStore::instance()->excelJoin.JoinWay, 2);

    // A source that cannot be opened ends its row red and the run in error.
    QFile::copy(path("a.xlsx"), path("gone.xlsx"));
    chooseFiles(m_dir.path(), {"gone.xlsx", "b.xlsx"});
    child<QPushButton>(&form, "btAddFile")->click();
    QFile::remove(path("gone.xlsx"));
    start->click();
    QVERIFY(waitUntilIdle(start, 120000, 120000));
    // The failed source's row shows the error with its path, and the next source still completes.
    QCOMPARE(rowStatuses(&form), (QStringList{QStringLiteral("错误：打开源文件失败：%1").arg(path("gone.xlsx")), "完成"}));
    QCOMPARE(child<XFileListWidget>(&form, "twFiles")->rows().at(0)->foreground(2).color(), QColor(Qt::red));
    // The status line counts the one failed file.
    QCOMPARE(child<QLabel>(&form, "lbInfo")->text(), QStringLiteral("错误：完成，有1个文件失败。"));
}

void TestExcelForms::splitAsBuilt()
{
    ExcelSplitForm form;
    QCOMPARE(form.objectName(), QStringLiteral("ExcelSplitForm"));
    QCOMPARE(form.windowTitle(), QStringLiteral("暮岚excel表格分割"));
    QCOMPARE(fileListDifferences(&form), QString());
    QCOMPARE(child<QPushButton>(&form, "btSelFile")->text(), QStringLiteral("添加分割的文件"));
    QCOMPARE(child<QLabel>(&form, "lb2")->text(), QStringLiteral("新文件保存目录："));
    QCOMPARE(child<QPushButton>(&form, "btSelPath")->text(), QStringLiteral("选择保存的目录"));
    // Each entry lists the radio button, its text, its spin box, the trailing label and that
    // label's text.
    const QList<QStringList> ways = {
        {"rbSplitBySheet", "按页数量分割，每", "sbSheetNum", "lb3", "页分割为一个文件。"},
        {"rbSplitByLine", "按行数量分割，每", "sbLineNum", "lb4", "行分割为一个文件。"},
        {"rbSplitByEmptyLine", "按空白行分割，连续有", "sbEmptyLineNum", "lb5", "个空白行时分割为一个文件。"},
        {"rbSplitByColumn", "按列数量分割，每", "sbColumnNum", "lb6", "列分割为一个文件。"},
        {"rbSplitByEmptyColumn", "按空白列分割，连续有", "sbEmptyColumnNum", "lb7", "个空白列时分割为一个文件。"},
    };
    for (const QStringList &w : ways) {
        auto *rb = child<QRadioButton>(&form, w[0].toLatin1().constData());
        auto *sb = child<QSpinBox>(&form, w[2].toLatin1().constData());
        QCOMPARE(rb->text(), w[1]);
        QCOMPARE(child<QLabel>(&form, w[3].toLatin1().constData())->text(), w[4]);
        QCOMPARE(sb->minimum(), 1);
        QCOMPARE(sb->maximum(), 10000);
        QCOMPARE(sb->value(), 1);
        // A first run: the first way, only its number editable.
        QCOMPARE(rb->isChecked(), w[0] == QLatin1String("rbSplitBySheet"));
        QCOMPARE(sb->isEnabled(), rb->isChecked());
    }
    // Clicking another way moves the single enabled spin box to it.
    child<QRadioButton>(&form, "rbSplitByEmptyColumn")->click();
    QVERIFY(child<QSpinBox>(&form, "sbEmptyColumnNum")->isEnabled());
    QVERIFY(!child<QSpinBox>(&form, "sbSheetNum")->isEnabled());
    QCOMPARE(child<QPushButton>(&form, "btStopSplit")->text(), QStringLiteral("中止分割"));
    QVERIFY(!child<QPushButton>(&form, "btStopSplit")->isEnabled());
    QCOMPARE(child<QPushButton>(&form, "btStartSplit")->text(), QStringLiteral("开始分割"));
}

// The flags are SplitBySheet, SplitByLine, SplitByEmptyLine, SplitByColumn and SplitByEmptyColumn
// in that order. With none set the sheet way is chosen; with several set, the last set flag wins.
// Numbers clamp to 1..10000, so 0 and -3 show 1 and 20000 shows 10000.
void TestExcelForms::splitLoads_data()
{
    QTest::addColumn<QList<bool>>("flags");
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("checked");
    QTest::addColumn<int>("shown");
    QTest::newRow("none set") << QList<bool>{false, false, false, false, false} << 0 << "rbSplitBySheet" << 1;
    QTest::newRow("rows") << QList<bool>{false, true, false, false, false} << 25 << "rbSplitByLine" << 25;
    QTest::newRow("several: the last wins")
        << QList<bool>{true, false, true, false, true} << 20000 << "rbSplitByEmptyColumn" << 10000;
    QTest::newRow("negative number") << QList<bool>{false, false, false, true, false} << -3 << "rbSplitByColumn" << 1;
}

void TestExcelForms::splitLoads()
{
    QFETCH(QList<bool>, flags);
    QFETCH(int, number);
    QFETCH(QString, checked);
    QFETCH(int, shown);
    CfgExcelSplit &c = CfgStore::instance()->excelSplit;
    c.Path = path("parts");
    c.SplitBySheet = flags[0];
    c.SplitByLine = flags[1];
    c.SplitByEmptyLine = flags[2];
    c.SplitByColumn = flags[3];
    c.SplitByEmptyColumn = flags[4];
    // Every count gets the same number, so one expected value covers all five spin boxes.
    c.SheetNum = c.LineNum = c.EmptyLineNum = c.ColumnNum = c.EmptyColumnNum = number;
    ExcelSplitForm form;
    QCOMPARE(child<QLineEdit>(&form, "lePath")->text(), path("parts"));
    auto *rb = child<QRadioButton>(&form, checked.toLatin1().constData());
    QVERIFY(rb->isChecked());
    for (const char *name : {"sbSheetNum", "sbLineNum", "sbEmptyLineNum", "sbColumnNum", "sbEmptyColumnNum"})
        QCOMPARE(child<QSpinBox>(&form, name)->value(), shown);
    // Counts the enabled spin boxes; exactly one, the chosen way's, must be enabled.
    int enabled = 0;
    for (QSpinBox *sb : form.findChildren<QSpinBox *>())
        enabled += sb->isEnabled();
    QCOMPARE(enabled, 1);
}

void TestExcelForms::splitStoresOneWay()
{
    CfgExcelSplit &c = CfgStore::instance()->excelSplit;
    // Two flags start set; after storing, only the way chosen in the form may remain.
    c.SplitBySheet = c.SplitByLine = true;
    ExcelSplitForm form;
    child<QRadioButton>(&form, "rbSplitByEmptyLine")->click();
    child<QSpinBox>(&form, "sbEmptyLineNum")->setValue(4);
    child<QLineEdit>(&form, "lePath")->setText(path("typed"));
    form.close();
    QVERIFY(!c.SplitBySheet && !c.SplitByLine && c.SplitByEmptyLine && !c.SplitByColumn && !c.SplitByEmptyColumn);
    QCOMPARE(c.EmptyLineNum, 4);
    // The untouched sheet count is stored as its spin box shows it, 1.
    QCOMPARE(c.SheetNum, 1);
    QCOMPARE(c.Path, path("typed"));
    QCOMPARE(c.splitFiles, QStringList());
    QVERIFY(QSettings().contains(QStringLiteral("ExcelSplitForm/Geometry")));
}

void TestExcelForms::splitDialogs()
{
    const QString other = path("other");
    QVERIFY(QDir().mkpath(other));
    // The add dialog opens in LastPath, not in the output folder.
    CfgStore::instance()->excelSplit.LastPath = other;
    ExcelSplitForm form;
    QString openedIn, caption;
    chooseFiles(m_dir.path(), {"a.xlsx"}, &openedIn, &caption);
    child<QPushButton>(&form, "btSelFile")->click();
    QCOMPARE(openedIn, other);
    QCOMPARE(caption, QStringLiteral("请选择一个或多个要分割的文件"));
    // The first choice fills the empty folder, in the section at once.
    QCOMPARE(child<QLineEdit>(&form, "lePath")->text(), m_dir.path());
    QCOMPARE(CfgStore::instance()->excelSplit.Path, m_dir.path());
    // Once a folder is set, later choices leave it alone.
    child<QLineEdit>(&form, "lePath")->setText(other);
    chooseFiles(m_dir.path(), {"a.xlsx", "b.xlsx"});
    child<QPushButton>(&form, "btSelFile")->click();
    auto *list = child<XFileListWidget>(&form, "twFiles");
    // Unlike the join form, a new choice appends rows, so a.xlsx appears twice.
    QCOMPARE(list->rowPaths(), (QStringList{path("a.xlsx"), path("a.xlsx"), path("b.xlsx")}));
    QCOMPARE(child<QLineEdit>(&form, "lePath")->text(), other);
    chooseFiles(m_dir.path(), {});
    child<QPushButton>(&form, "btSelFile")->click();
    // A cancelled choice keeps the existing rows.
    QCOMPARE(list->topLevelItemCount(), 3);
    // The add dialog keeps to "LastPath", which this form never writes.
    QCOMPARE(CfgStore::instance()->excelSplit.LastPath, other);

    openedIn.clear();
    // The answer names sub before it exists; mkpath creates it before the click. The folder dialog
    // opens in the current output folder, m_dir.
    answerFileDialog(path("sub"), QString(), false, &openedIn, &caption);
    QVERIFY(QDir().mkpath(path("sub")));
    child<QPushButton>(&form, "btSelPath")->click();
    QCOMPARE(openedIn, m_dir.path());
    QCOMPARE(caption, QStringLiteral("请选择文件保存的目录"));
    QCOMPARE(child<QLineEdit>(&form, "lePath")->text(), path("sub"));
    // The chosen folder is stored in Path immediately.
    QCOMPARE(CfgStore::instance()->excelSplit.Path, path("sub"));
    answerFileDialog(m_dir.path(), QString(), true);
    child<QPushButton>(&form, "btSelPath")->click();
    QCOMPARE(child<QLineEdit>(&form, "lePath")->text(), path("sub"));
}

// b.xlsx split every 1 row: sheet B's 2 rows make two parts and sheet C's 1 row one more. Parts
// are numbered across sheets, 01 to 03, and named source.sheet.way.number.
void TestExcelForms::splitEndToEnd()
{
    const QString out = path("split");
    QVERIFY(QDir().mkpath(out));
    ExcelSplitForm form;
    form.show();
    chooseFiles(m_dir.path(), {"b.xlsx"});
    child<QPushButton>(&form, "btSelFile")->click();
    child<QLineEdit>(&form, "lePath")->setText(out);
    child<QRadioButton>(&form, "rbSplitByLine")->click();
    child<QSpinBox>(&form, "sbLineNum")->setValue(1);
    auto *start = child<QPushButton>(&form, "btStartSplit");
    start->click();
    QVERIFY(!start->isEnabled());
    QVERIFY(waitUntilIdle(start, 120000, 120000));
    QCOMPARE(child<QLabel>(&form, "lbInfo")->text(), QStringLiteral("完成分割。"));
    QCOMPARE(rowStatuses(&form), QStringList{"完成"});
    QStringList parts = QDir(out).entryList(QDir::Files | QDir::Hidden);
    parts.sort();
    QCOMPARE(parts, (QStringList{"b.B.行分割.01.xlsx", "b.B.行分割.02.xlsx", "b.C.行分割.03.xlsx"}));
    // The third part holds sheet C's single row.
    QCOMPARE(m_probe.read(out + QStringLiteral("/b.C.行分割.03.xlsx")).value(0).rows, grid("c", 1, 1, 2));
    QVERIFY(CfgStore::instance()->excelSplit.SplitByLine);
    QCOMPARE(CfgStore::instance()->excelSplit.splitFiles, QStringList{path("b.xlsx")});

    // Stop: Start comes back at once; the file in hand is still split whole.
    start->click();
    child<QPushButton>(&form, "btStopSplit")->click();
    QVERIFY(start->isEnabled());
    QVERIFY(!child<QPushButton>(&form, "btStopSplit")->isEnabled());
    QThreadPool::globalInstance()->waitForDone();
    QCOMPARE(officeChildren(), m_probeOffice);
}

void TestExcelForms::splitWithoutRowsOrFolder()
{
    ExcelSplitForm form;
    auto *start = child<QPushButton>(&form, "btStartSplit");
    // No rows: the job runs over nothing.
    start->click();
    QVERIFY(waitUntilIdle(start, 120000, 120000));
    QCOMPARE(child<QLabel>(&form, "lbInfo")->text(), QStringLiteral("完成分割。"));
    // Rows and no folder: never the root of the file system.
    chooseFiles(m_dir.path(), {"a.xlsx"});
    child<QPushButton>(&form, "btSelFile")->click();
    child<QLineEdit>(&form, "lePath")->clear();
    // A listed file with an empty folder must fail with an error, not write next to the file
    // system root.
    start->click();
    QVERIFY(waitUntilIdle(start, 120000, 120000));
    QCOMPARE(child<QLabel>(&form, "lbInfo")->text(), QStringLiteral("错误：没有选择新文件保存目录。"));
    // The row status stays empty, since the folder check fails before any row is touched.
    QCOMPARE(rowStatuses(&form), QStringList{QString()});
}

void TestExcelForms::bothFormsKeepDatesAndHiddenSheets()
{
    // A macro workbook of the 1904 date system with a hidden sheet, split by
    // sheets and joined by sheets: written as .xlsm, dates and hiding kept.
    const QString out = path("kept");
    QVERIFY(QDir().mkpath(out));
    BookFixture fixture;
    fixture.date1904 = true;
    // Sheet D holds two dates and sheet H one text cell.
    fixture.sheets = {{"D", {{"d:2000-01-01", "d:1995-12-31"}}}, {"H", {{"h"}}}};
    fixture.hidden = QStringList{QStringLiteral("H")};
    // The .xlsm extension makes the office save the flat fixture as a macro workbook.
    QVERIFY(m_probe.makeBook(path("v.xlsm"), fixture));
    const QList<QStringList> dates{{"2000-01-01", "1995-12-31"}};

    ExcelSplitForm split;
    split.show();
    chooseFiles(m_dir.path(), {"v.xlsm"});
    child<QPushButton>(&split, "btSelFile")->click();
    child<QLineEdit>(&split, "lePath")->setText(out);
    child<QRadioButton>(&split, "rbSplitBySheet")->click();
    // With two sheets per part, the two-sheet book becomes a single part, v.H.xlsm.
    child<QSpinBox>(&split, "sbSheetNum")->setValue(2);
    auto *startSplit = child<QPushButton>(&split, "btStartSplit");
    startSplit->click();
    QVERIFY(waitUntilIdle(startSplit, 120000, 120000));
    QCOMPARE(child<QLabel>(&split, "lbInfo")->text(), QStringLiteral("完成分割。"));

    ExcelJoinForm join;
    join.show();
    chooseFiles(m_dir.path(), {"v.xlsm"});
    child<QPushButton>(&join, "btAddFile")->click();
    child<QLineEdit>(&join, "leEntireFile")->setText(out + QStringLiteral("/joined.xlsm"));
    child<QRadioButton>(&join, "rbJoinWithSheet")->click();
    auto *startJoin = child<QPushButton>(&join, "btStartJoin");
    startJoin->click();
    QVERIFY(waitUntilIdle(startJoin, 120000, 120000));
    QCOMPARE(child<QLabel>(&join, "lbInfo")->text(), QStringLiteral("完成合并。"));

    QStringList files = QDir(out).entryList(QDir::Files | QDir::Hidden);
    files.sort();
    // Split and join outputs go to the same folder, so both are checked by the same loop.
    QCOMPARE(files, (QStringList{"joined.xlsm", "v.H.xlsm"}));
    for (const QString &name : files) {
        const QString file = out + QLatin1Char('/') + name;
        // The macro content type in [Content_Types].xml shows the output kept the .xlsm format.
        QVERIFY2(zipEntry(file, QStringLiteral("[Content_Types].xml")).contains("macroEnabled"), qPrintable(name));
        QVERIFY2(m_probe.date1904(file), qPrintable(name));
        const QList<SheetContent> book = m_probe.readShown(file);
        QCOMPARE(book.size(), 2);
        QCOMPARE(book[0].name, QStringLiteral("D"));
        // readShown gives the formatted texts, so matching dates show the 1904 system did not
        // shift them.
        QCOMPARE(book[0].rows, dates);
        QVERIFY(book[0].visible);
        QCOMPARE(book[1].name, QStringLiteral("H"));
        // The hidden sheet stays hidden and the shown sheet visible in both outputs.
        QVERIFY(!book[1].visible);
    }
    QThreadPool::globalInstance()->waitForDone();
    QCOMPARE(officeChildren(), m_probeOffice);
}

// Widgets need a QApplication, which QTEST_MAIN creates.
QTEST_MAIN(TestExcelForms)
#include "tst_excelforms.moc"
