// Both text forms end to end on the offscreen platform: loading and saving
// their sections, enabling rules, the separator history menus, the file
// dialogs, the checks on Start, and real runs shown in the list and status line.

#include "support/formdriver.h"

#include "config/cfgstore.h"
#include "task/rowkeeper.h"
#include "task/taskmetatypes.h"
#include "texttestutil.h"
#include "tools/text/textjoinform.h"
#include "tools/text/textsplitform.h"
#include "ui/xcombobox.h"
#include "ui/xfilelistwidget.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QThreadPool>
#include <QtTest>

#include <memory>

using namespace texttest;

class TestTextForms : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void splitFirstRun();
    void splitEnablingFollowsTheWay();
    void splitHistoryMenus();
    void splitLoadAndSave();
    void splitEndToEnd();
    void splitFailureShowsRed();
    void joinFirstRun();
    void joinStartChecks();
    void joinAddReplacesTheList();
    void joinEndToEnd();
    void joinRefusesItsOwnSource();

private:
    // Its path is given to keepFormSettingsIn, so window geometry saved by the forms goes there
    // for the life of the test case.
    QTemporaryDir m_settings;
};

void TestTextForms::initTestCase()
{
    registerTaskMetaTypes();
    keepFormSettingsIn(m_settings.path());
}

void TestTextForms::init()
{
    // The forms read their sections from this shared store and write back into it, so values left
    // by one test would reach the next one.
    CfgStore *store = CfgStore::instance(1);
    // What a first run without a configuration file reads.
    store->textSplit.readJson(QJsonObject());
    store->textJoin.readJson(QJsonObject());
}

void TestTextForms::cleanup()
{
    // Runs started by a form may still be on the pool; waiting and then delivering their queued
    // events keeps them from reaching the next test's forms.
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
}

void TestTextForms::splitFirstRun()
{
    TextSplitForm form;
    QCOMPARE(form.windowTitle(), QStringLiteral("暮岚文本文件分割"));
    QVERIFY(child<QRadioButton>(&form, "rbWithFileNum")->isChecked());
    QCOMPARE(child<QSpinBox>(&form, "sbFileNum")->value(), 1);
    QCOMPARE(child<QSpinBox>(&form, "sbFileLine")->value(), 1);
    QCOMPARE(child<XComboBox>(&form, "cbFileSize")->currentText(), QString());
    // Six ready-made sizes in the list, while the edit text starts empty.
    QCOMPARE(child<XComboBox>(&form, "cbFileSize")->count(), 6);
    for (const char *name : {"cbPartExpandLineEnd", "cbIgnoreEmptyLine", "cbPartHeadAddText", "cbPartTailAddText"})
        QVERIFY2(!child<QCheckBox>(&form, name)->isChecked(), name);
    QCOMPARE(child<QComboBox>(&form, "cbSeparateStringPlace")->currentIndex(), 0);
    QVERIFY(child<QSpinBox>(&form, "sbFileNum")->isEnabled());
    QVERIFY(child<QCheckBox>(&form, "cbPartExpandLineEnd")->isEnabled());
    // Only the part-count way is active at first, so the controls of the other ways and the head
    // and tail texts are disabled, and Stop is too while nothing runs.
    for (const char *name : {"cbFileSize", "sbFileLine", "leSeparateString", "btSelSeparateString", "leSeparateRegex",
                             "btSelSeparateRegex", "cbIgnoreEmptyLine", "cbSeparateStringPlace", "tePartHeadText",
                             "tePartTailText", "btStopSplit"})
        QVERIFY2(!child<QWidget>(&form, name)->isEnabled(), name);
    QVERIFY(child<QPushButton>(&form, "btStartSplit")->isEnabled());
}

void TestTextForms::splitEnablingFollowsTheWay()
{
    TextSplitForm form;
    child<QRadioButton>(&form, "rbWithSeparateString")->click();
    QVERIFY(child<QLineEdit>(&form, "leSeparateString")->isEnabled());
    QVERIFY(child<QComboBox>(&form, "cbSeparateStringPlace")->isEnabled());
    // No history yet: its button stays disabled.
    QVERIFY(!child<QPushButton>(&form, "btSelSeparateString")->isEnabled());
    QVERIFY(!child<QSpinBox>(&form, "sbFileNum")->isEnabled());
    // Extending a part to the line end is disabled for the separator way but enabled for the size
    // and count ways below.
    QVERIFY(!child<QCheckBox>(&form, "cbPartExpandLineEnd")->isEnabled());

    // The place box serves both separator ways and stays enabled between them.
    child<QRadioButton>(&form, "rbWithSeparateRegex")->click();
    QVERIFY(child<QComboBox>(&form, "cbSeparateStringPlace")->isEnabled());
    QVERIFY(child<QLineEdit>(&form, "leSeparateRegex")->isEnabled());
    QVERIFY(!child<QLineEdit>(&form, "leSeparateString")->isEnabled());

    child<QRadioButton>(&form, "rbWithFileLine")->click();
    // The line way disables the place box again and enables the empty-line option.
    QVERIFY(!child<QComboBox>(&form, "cbSeparateStringPlace")->isEnabled());
    QVERIFY(child<QCheckBox>(&form, "cbIgnoreEmptyLine")->isEnabled());
    QVERIFY(child<QSpinBox>(&form, "sbFileLine")->isEnabled());

    child<QRadioButton>(&form, "rbWithFileSize")->click();
    QVERIFY(child<XComboBox>(&form, "cbFileSize")->isEnabled());
    QVERIFY(child<QCheckBox>(&form, "cbPartExpandLineEnd")->isEnabled());
    child<QRadioButton>(&form, "rbWithFileNum")->click();
    QVERIFY(child<QCheckBox>(&form, "cbPartExpandLineEnd")->isEnabled());
    QVERIFY(!child<XComboBox>(&form, "cbFileSize")->isEnabled());

    // Each add-text box enables only its own text edit.
    child<QCheckBox>(&form, "cbPartHeadAddText")->click();
    QVERIFY(child<QTextEdit>(&form, "tePartHeadText")->isEnabled());
    QVERIFY(!child<QTextEdit>(&form, "tePartTailText")->isEnabled());
}

void TestTextForms::splitHistoryMenus()
{
    const QString longEntry = QStringLiteral("第一章到第二十章之间的分隔线——————————————");
    CfgTextSplit &c = CfgStore::instance()->textSplit;
    // Set before the form is built, because the menus are made at construction; the end of this
    // test shows later changes do not reach them.
    c.SepStrHis = QStringList{QStringLiteral("##"), longEntry};
    c.SepRegexHis = QStringList{QStringLiteral("第.章")};
    TextSplitForm form;
    auto *strButton = child<QPushButton>(&form, "btSelSeparateString");
    QMenu *menu = strButton->menu();
    QVERIFY(menu);
    QCOMPARE(menu->actions().size(), 2);
    QCOMPARE(menu->actions().at(0)->text(), QStringLiteral("##"));
    // Menu text is cut to the first 20 characters, yet triggering the entry puts the whole text
    // into the edit, as checked below.
    QCOMPARE(menu->actions().at(1)->text(), longEntry.left(20));
    QCOMPARE(strButton->styleSheet(), QStringLiteral("QPushButton::menu-indicator{image:none;}"));

    // Having history is not enough: the button follows the way that is selected.
    QVERIFY(!strButton->isEnabled());
    child<QRadioButton>(&form, "rbWithSeparateString")->click();
    QVERIFY(strButton->isEnabled());
    menu->actions().at(1)->trigger();
    QCOMPARE(child<QLineEdit>(&form, "leSeparateString")->text(), longEntry);

    child<QRadioButton>(&form, "rbWithSeparateRegex")->click();
    QVERIFY(!strButton->isEnabled());
    auto *regexButton = child<QPushButton>(&form, "btSelSeparateRegex");
    QVERIFY(regexButton->isEnabled());
    regexButton->menu()->actions().at(0)->trigger();
    QCOMPARE(child<QLineEdit>(&form, "leSeparateRegex")->text(), QStringLiteral("第.章"));

    // A Start adds the texts in use to the histories; menus of open tabs stay as built.
    child<QLineEdit>(&form, "leSeparateString")->setText(QStringLiteral("***"));
    // No files are listed, yet Start still records the texts; QTRY waits until the run is over and
    // Start is enabled again.
    child<QPushButton>(&form, "btStartSplit")->click();
    QTRY_VERIFY(child<QPushButton>(&form, "btStartSplit")->isEnabled());
    // The string box text is added even though the regex way was selected at Start; the regex text
    // was already in its history and is not added a second time.
    QCOMPARE(c.SepStrHis, (QStringList{QStringLiteral("##"), longEntry, QStringLiteral("***")}));
    QCOMPARE(c.SepRegexHis, QStringList{QStringLiteral("第.章")});
    QCOMPARE(menu->actions().size(), 2);
    TextSplitForm later;
    // A form built after the Start reads the new three-entry history.
    QCOMPARE(child<QPushButton>(&later, "btSelSeparateString")->menu()->actions().size(), 3);
}

void TestTextForms::splitLoadAndSave()
{
    CfgTextSplit &c = CfgStore::instance()->textSplit;
    c.Path = QStringLiteral("/tmp/parts");
    c.SplitWay = 5;
    c.PartNum = 7;
    c.PartSize = QStringLiteral("3 kb");
    // The spin box clamps this to 99999999, and the clamped value is what close saves back.
    c.PartLine = 200000000; // beyond the box's range
    c.SeparateString = QStringLiteral("##");
    c.SeparateRegex = QStringLiteral("[0-9]+");
    c.PartExpandLineEnd = true;
    c.IgnoreEmptyLine = true;
    // An index with no item shows as -1 in the box and is saved as -1.
    c.SeparateStringPlace = 5; // outside the items
    c.PartHeadAddText = true;
    c.PartHeadText = QStringLiteral("头");
    // The tail text is loaded but stays disabled, since its box is unchecked.
    c.PartTailAddText = false;
    c.PartTailText = QStringLiteral("尾");
    TextSplitForm form;
    QCOMPARE(child<QLineEdit>(&form, "lePath")->text(), QStringLiteral("/tmp/parts"));
    QVERIFY(child<QRadioButton>(&form, "rbWithSeparateRegex")->isChecked());
    QCOMPARE(child<QSpinBox>(&form, "sbFileNum")->value(), 7);
    QCOMPARE(child<XComboBox>(&form, "cbFileSize")->currentText(), QStringLiteral("3 kb"));
    QCOMPARE(child<QSpinBox>(&form, "sbFileLine")->value(), 99999999);
    QCOMPARE(child<QComboBox>(&form, "cbSeparateStringPlace")->currentIndex(), -1);
    QVERIFY(child<QTextEdit>(&form, "tePartHeadText")->isEnabled());
    QCOMPARE(child<QTextEdit>(&form, "tePartHeadText")->toPlainText(), QStringLiteral("头"));
    QVERIFY(!child<QTextEdit>(&form, "tePartTailText")->isEnabled());

    // Typed with spaces to show the size text is kept as typed and not trimmed or parsed.
    child<XComboBox>(&form, "cbFileSize")->setCurrentText(QStringLiteral(" 12 MB "));
    // Choosing the size way saves SplitWay as 2.
    child<QRadioButton>(&form, "rbWithFileSize")->click();
    // Closing the form writes its fields to the store and its geometry to QSettings.
    form.close();
    QCOMPARE(c.SplitWay, 2);
    QCOMPARE(c.PartSize, QStringLiteral(" 12 MB ")); // stored as typed
    QCOMPARE(c.PartLine, 99999999);
    QCOMPARE(c.SeparateStringPlace, -1);
    QCOMPARE(c.PartHeadText, QStringLiteral("头"));
    // No files were chosen, so the saved list is empty.
    QCOMPARE(c.splitFiles, QStringList());
    QVERIFY(QSettings().contains(QStringLiteral("TextSplitForm/Geometry")));
}

void TestTextForms::splitEndToEnd()
{
    QTemporaryDir dir;
    QVERIFY(writeFile(dir.filePath("gbk.txt"), encoded(chineseSimplified(), "GBK")));
    QVERIFY(writeFile(dir.filePath("u16.txt"), encoded(japanese(), "UTF-16LE", true)));
    TextSplitForm form;
    form.show();
    // Sets the answer of the next file dialog, which the click below opens.
    chooseFiles(dir.path(), {"gbk.txt"});
    child<QPushButton>(&form, "btSelFile")->click();
    // The output folder follows the first choice while it is empty, and only then.
    QCOMPARE(child<QLineEdit>(&form, "lePath")->text(), dir.path());
    QCOMPARE(CfgStore::instance()->textSplit.Path, dir.path());
    chooseFiles(dir.path(), {"u16.txt"});
    // A second choice adds rows to the list, unlike the join form, where Add replaces them.
    child<QPushButton>(&form, "btSelFile")->click();
    auto *list = child<XFileListWidget>(&form, "twFiles");
    QCOMPARE(list->rowPaths(), (QStringList{dir.filePath("gbk.txt"), dir.filePath("u16.txt")}));
    // Column 1 shows the file size in bytes.
    QCOMPARE(list->rows().at(0)->text(1), QString::number(QFileInfo(dir.filePath("gbk.txt")).size()));

    const QString out = dir.filePath(QStringLiteral("parts"));
    QDir().mkpath(out);
    // An empty name answers the folder dialog with the folder alone.
    answerFileDialog(out, QString());
    child<QPushButton>(&form, "btSelPath")->click();
    QCOMPARE(child<QLineEdit>(&form, "lePath")->text(), out);

    child<QRadioButton>(&form, "rbWithFileLine")->click();
    child<QSpinBox>(&form, "sbFileLine")->setValue(2);
    child<QPushButton>(&form, "btStartSplit")->click();
    // Start is disabled at once while the run goes on.
    QVERIFY(!child<QPushButton>(&form, "btStartSplit")->isEnabled());
    // Both sources are split on the pool, so the wait can take up to 20 seconds.
    QTRY_VERIFY_WITH_TIMEOUT(child<QPushButton>(&form, "btStartSplit")->isEnabled(), 20000);
    QCOMPARE(child<QLabel>(&form, "lbInfo")->text(), QStringLiteral("完成文件分割."));
    QCOMPARE(rowStatuses(&form), (QStringList{"完成", "完成"}));
    QCOMPARE(filesIn(out), (QStringList{"gbk.01.txt", "gbk.02.txt", "u16.01.txt", "u16.02.txt"}));
    // section(0, 1) gives the first two lines joined by a newline, plus the newline that ends the
    // part: two lines a part, in the source's GBK.
    QCOMPARE(decoded(readFile(out + "/gbk.01.txt"), "GBK"), chineseSimplified().section(QLatin1Char('\n'), 0, 1) + "\n");
    // A part of a UTF-16LE source starts with its FF FE mark, as the source does.
    QVERIFY(readFile(out + "/u16.02.txt").startsWith("\xFF\xFE"));
    // Unlike join, the split form saves its list of rows.
    QCOMPARE(CfgStore::instance()->textSplit.splitFiles, list->rowPaths());
}

void TestTextForms::splitFailureShowsRed()
{
    QTemporaryDir dir;
    QVERIFY(writeFile(dir.filePath("a.txt"), encoded(english(), "UTF-8")));
    TextSplitForm form;
    chooseFiles(dir.path(), {"a.txt"});
    child<QPushButton>(&form, "btSelFile")->click();
    child<QRadioButton>(&form, "rbWithSeparateString")->click(); // and no separator typed
    child<QPushButton>(&form, "btStartSplit")->click();
    QTRY_VERIFY(child<QPushButton>(&form, "btStartSplit")->isEnabled());
    auto *list = child<XFileListWidget>(&form, "twFiles");
    // The separator way with no separator typed fails for that row only; its status cell holds the
    // message and is coloured red.
    QCOMPARE(rowStatuses(&form), QStringList{"错误：分割字符串不能为空。"});
    QCOMPARE(list->rows().at(0)->foreground(2).color(), QColor(Qt::red));
    QCOMPARE(child<QLabel>(&form, "lbInfo")->text(), QStringLiteral("文件分割错误：完成，有1个文件失败。"));
    // The output folder followed the first choice to dir, and nothing was written there.
    QCOMPARE(filesIn(dir.path()), QStringList{"a.txt"});
}

void TestTextForms::joinFirstRun()
{
    TextJoinForm form;
    QCOMPARE(form.windowTitle(), QStringLiteral("暮岚文本文件合并"));
    QCOMPARE(child<QLineEdit>(&form, "leEntireFile")->text(), QString());
    for (const char *name : {"cbPartHeadAddText", "cbPartTailAddText", "cbFileHeadAddText", "cbFileTailAddText"})
        QVERIFY2(!child<QCheckBox>(&form, name)->isChecked(), name);
    for (const char *name : {"tePartHeadText", "tePartTailText", "teFileHeadText", "teFileTailText"}) {
        QVERIFY2(!child<QTextEdit>(&form, name)->isEnabled(), name);
        QVERIFY2(child<QTextEdit>(&form, name)->toPlainText().isEmpty(), name);
    }
    QVERIFY(!child<QPushButton>(&form, "btStopJoin")->isEnabled());

    // A value set in the store before a form is built enables the matching text edit.
    CfgStore::instance()->textJoin.FileTailAddText = true;
    TextJoinForm loaded;
    QVERIFY(child<QTextEdit>(&loaded, "teFileTailText")->isEnabled());
}

void TestTextForms::joinStartChecks()
{
    TextJoinForm form;
    // A path of spaces only counts as no path.
    child<QLineEdit>(&form, "leEntireFile")->setText(QStringLiteral("   "));
    QCOMPARE(refusedStart(&form, QStringLiteral("请选择合并后的新文件！"), "btStartJoin", "btStopJoin"), QString());

    child<QLineEdit>(&form, "leEntireFile")->setText(QStringLiteral("/tmp/joined.txt"));
    // With a path but no rows Start is refused again, this time with the rows message.
    QCOMPARE(refusedStart(&form, QStringLiteral("请添加要合并的！"), "btStartJoin", "btStopJoin"), QString());
    // A failed check stores nothing.
    QCOMPARE(CfgStore::instance()->textJoin.EntireFile, QString());
}

void TestTextForms::joinAddReplacesTheList()
{
    QTemporaryDir dir;
    for (const char *n : {"a.txt", "b.txt", "c.txt"})
        QVERIFY(writeFile(dir.filePath(QLatin1String(n)), "x"));
    // The target is set in advance so only the rows change between the clicks.
    CfgStore::instance()->textJoin.EntireFile = dir.filePath("joined.txt");
    TextJoinForm form;
    auto *list = child<XFileListWidget>(&form, "twFiles");
    chooseFiles(dir.path(), {"a.txt", "b.txt"});
    child<QPushButton>(&form, "btAddFile")->click();
    QCOMPARE(list->rows().size(), 2);
    chooseFiles(dir.path(), {"c.txt"});
    child<QPushButton>(&form, "btAddFile")->click();
    // The second choice replaces the two rows instead of adding to them.
    QCOMPARE(list->rowPaths(), QStringList{dir.filePath("c.txt")});
    chooseFiles(dir.path(), {});
    // Choosing nothing empties the list.
    child<QPushButton>(&form, "btAddFile")->click();
    QCOMPARE(list->rows().size(), 0);
}

void TestTextForms::joinEndToEnd()
{
    QTemporaryDir dir;
    QVERIFY(writeFile(dir.filePath("1.txt"), encoded(chineseSimplified(), "GBK")));
    QVERIFY(writeFile(dir.filePath("2.txt"), encoded(chineseTraditional(), "UTF-16BE", true)));
    TextJoinForm form;
    form.show();
    chooseFiles(dir.path(), {"1.txt", "2.txt"});
    child<QPushButton>(&form, "btAddFile")->click();
    // Answers the save dialog with a folder and a file name, which the edit then shows joined.
    answerFileDialog(dir.path(), QStringLiteral("joined.txt"));
    child<QPushButton>(&form, "btSelEntireFile")->click();
    QCOMPARE(child<QLineEdit>(&form, "leEntireFile")->text(), dir.filePath("joined.txt"));
    // The file head is written once at the top, the part tail after every source.
    child<QCheckBox>(&form, "cbFileHeadAddText")->click();
    child<QTextEdit>(&form, "teFileHeadText")->setPlainText(QStringLiteral("诗选\n"));
    child<QCheckBox>(&form, "cbPartTailAddText")->click();
    child<QTextEdit>(&form, "tePartTailText")->setPlainText(QStringLiteral("——\n"));

    child<QPushButton>(&form, "btStartJoin")->click();
    // Stop is enabled while the join runs.
    QVERIFY(child<QPushButton>(&form, "btStopJoin")->isEnabled());
    QTRY_VERIFY(child<QPushButton>(&form, "btStartJoin")->isEnabled());
    QCOMPARE(child<QLabel>(&form, "lbInfo")->text(), QStringLiteral("完成合并。"));
    QCOMPARE(rowStatuses(&form), (QStringList{"完成", "完成"}));
    // Written in UTF-8 whatever the sources were: file head, first text, part tail, second text,
    // part tail; no file tail, since it was not checked.
    const QString expected = QStringLiteral("诗选\n") + chineseSimplified() + QStringLiteral("——\n")
                             + chineseTraditional() + QStringLiteral("——\n");
    QCOMPARE(QString::fromUtf8(readFile(dir.filePath("joined.txt"))), expected);
    const CfgTextJoin &c = CfgStore::instance()->textJoin;
    QCOMPARE(c.EntireFile, dir.filePath("joined.txt"));
    QVERIFY(c.FileHeadAddText);
    QCOMPARE(c.PartTailText, QStringLiteral("——\n"));
    QCOMPARE(c.joinFiles, QStringList()); // the rows are not stored
}

void TestTextForms::joinRefusesItsOwnSource()
{
    QTemporaryDir dir;
    QVERIFY(writeFile(dir.filePath("1.txt"), "one\n"));
    TextJoinForm form;
    chooseFiles(dir.path(), {"1.txt"});
    child<QPushButton>(&form, "btAddFile")->click();
    // The target is the only listed source, which Start must refuse.
    child<QLineEdit>(&form, "leEntireFile")->setText(dir.filePath("1.txt"));
    child<QPushButton>(&form, "btStartJoin")->click();
    QTRY_VERIFY(child<QPushButton>(&form, "btStartJoin")->isEnabled());
    QVERIFY2(child<QLabel>(&form, "lbInfo")->text().startsWith(QStringLiteral("错误：合并后的文件不能是要合并的文件之一")),
             qPrintable(child<QLabel>(&form, "lbInfo")->text()));
    // The refusal leaves the source untouched.
    QCOMPARE(readFile(dir.filePath("1.txt")), QByteArray("one\n"));
}

QTEST_MAIN(TestTextForms)
#include "tst_textforms.moc"
