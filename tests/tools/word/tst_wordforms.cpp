// The Word split and join forms end to end on the offscreen platform:
// checks, option mapping, the enabling rules, the add handlers, the menu
// entries and real runs through the office.

#include "wordtestsupport.h"

#include "office/officetestsupport.h"
#include "support/formdriver.h"
#include "support/pageformchecks.h"
#include "support/testfiles.h"

#include "app/toolcatalog.h"
#include "config/cfgstore.h"
#include "task/taskmetatypes.h"
#include "tools/word/wordjoinform.h"
#include "tools/word/wordsplitform.h"
#include "ui/xfilelistwidget.h"

#include <QCheckBox>
#include <QDir>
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

// Each test builds its forms over a fresh output folder, m_dir, while the Word fixtures in
// m_fixtures are made once for the whole run; src() gives paths among the fixtures and path()
// gives paths in the output folder.
class TstWordForms : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void menuEntriesOpenTheForms();

    void splitChecks_data();
    void splitChecks();
    void splitLoadsItsOptions();
    void splitGroupRestoresTheWayInput();
    void splitAddFilesFillsTheFolderOnce();
    void splitRunsEndToEnd();
    void splitEmptyPageListReachesTheJob();

    void joinChecks_data();
    void joinChecks();
    void joinLoadsAndSavesItsOptions();
    void joinAddFilesAndOutput();
    void joinRunsInListOrder();
    void closedJoinFormLetsTheJobFinish();

private:
    QString src(const QString &name) const { return m_fixtures.filePath(name); }
    QString path(const QString &name) const { return m_dir->filePath(name); }

    QTemporaryDir m_fixtures;
    // Held by pointer so init() can make a new folder for each test and cleanup() can delete it
    // after the background jobs are done.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TstWordForms::initTestCase()
{
    registerTaskMetaTypes();
    QVERIFY(m_fixtures.isValid());
    QString error;
    // Builds the fixtures through the office: two.docx carries the markers of two pages and the
    // others one letter each, which later checks page splits and join order.
    QVERIFY2(makeWordDocuments({
                 {src(QStringLiteral("two.docx")), pageMarkers(2), QString(), QString()},
                 {src(QStringLiteral("a.docx")), {"A"}, QString(), QString()},
                 {src(QStringLiteral("b.docx")), {"B"}, QString(), QString()},
                 {src(QStringLiteral("c.docx")), {"C"}, QString(), QString()},
             },
                               &error),
             qPrintable(error));
    // bad.docx is the first half of two.docx's bytes, a truncated file that the split run must
    // fail to open.
    const QByteArray whole = fileBytes(src(QStringLiteral("two.docx")));
    QVERIFY(writeBytes(src(QStringLiteral("bad.docx")), whole.left(whole.size() / 2)));
}

void TstWordForms::cleanupTestCase()
{
    // No office child process may outlive the test run.
    QCOMPARE(officeChildren(), QList<qint64>());
}

void TstWordForms::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // Config goes back to defaults before each test, because forms read their options from
    // CfgStore when built and tests check what the forms store there.
    CfgStore::instance()->wordSplit = CfgWordSplit();
    CfgStore::instance()->wordJoin = CfgWordJoin();
}

void TstWordForms::cleanup()
{
    // Waits for background jobs and delivers pending events before checking for leftover office
    // processes and removing the folder, so no job still works in a deleted folder.
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    QCOMPARE(officeChildren(), QList<qint64>());
    m_dir.reset();
}

void TstWordForms::menuEntriesOpenTheForms()
{
    QHash<QString, QString> classes;
    // Each DOC entry's form is created and deleted at once; only its class name is kept, keyed by
    // the menu text.
    for (const ToolEntry &e : toolCatalog()) {
        if (e.submenu != QLatin1String("DOC"))
            continue;
        std::unique_ptr<QWidget> form(e.createForm());
        classes.insert(e.text, QString::fromLatin1(form->metaObject()->className()));
    }
    QCOMPARE(classes.value(QStringLiteral("DOC文档分割")), QStringLiteral("WordSplitForm"));
    QCOMPARE(classes.value(QStringLiteral("DOC文档合并")), QStringLiteral("WordJoinForm"));
}

void TstWordForms::splitChecks_data()
{
    QTest::addColumn<bool>("rows");
    QTest::addColumn<bool>("folder");
    QTest::addColumn<bool>("whole");
    QTest::addColumn<bool>("way");
    QTest::addColumn<QString>("message");
    // Each row leaves out one requirement, and the message is the one the refused start must show.
    QTest::newRow("no document") << false << true << true << true << "请选择要分割的文件。";
    QTest::newRow("no folder") << true << false << true << true << "请选择分割后文件的保存目录。";
    QTest::newRow("group unchecked") << true << true << false << true << "请选择分割方式。";
    QTest::newRow("no way chosen") << true << true << true << false << "整页分割时，请至少选择一种整页分割方式。";
}

void TstWordForms::splitChecks()
{
    QFETCH(bool, rows);
    QFETCH(bool, folder);
    QFETCH(bool, whole);
    QFETCH(bool, way);
    QFETCH(QString, message);

    CfgWordSplit &cfg = CfgStore::instance()->wordSplit;
    // Set before the form exists so that it loads them; EachPage false is the row's way of
    // choosing no whole-page way.
    cfg.WholePage = whole;
    cfg.EachPage = way;
    WordSplitForm form;
    // Set after construction so it differs from what the form loaded; if a refused start stored
    // the widgets, this value would be overwritten.
    cfg.SpecialStr = QStringLiteral("unchanged");
    QCOMPARE(refusedSplitStart(&form, rows ? QStringList{src(QStringLiteral("two.docx"))} : QStringList(),
                               folder ? m_dir->path() : QString(), message),
             QString());
    // Nothing stored.
    QCOMPARE(cfg.SpecialStr, QStringLiteral("unchanged"));
    // A refused start must not record the file list either.
    QVERIFY(cfg.splitFiles.isEmpty());
}

void TstWordForms::splitLoadsItsOptions()
{
    CfgWordSplit &cfg = CfgStore::instance()->wordSplit;
    setWholePageOptionsToLoad(cfg, m_dir->path(), QStringLiteral("/somewhere/old.docx"));
    WordSplitForm form;

    QCOMPARE(form.objectName(), QStringLiteral("WordSplitForm"));
    // The form's size and font are fixed by its design and checked exactly.
    QCOMPARE(form.size(), QSize(599, 425));
    QCOMPARE(form.font().family(), QStringLiteral("微软雅黑"));
    QCOMPARE(form.font().pointSize(), 10);
    QCOMPARE(fileListDifferences(&form), QString());
    QCOMPARE(child<QPushButton>(&form, "btStart")->text(), QStringLiteral("开始分割"));
    QCOMPARE(child<QPushButton>(&form, "btStop")->text(), QStringLiteral("中止分割"));
    QVERIFY(!child<QPushButton>(&form, "btStop")->isEnabled());
    checkWholePageOptionsShown(&form);
    // QCOMPARE inside a helper returns only from that helper, so the test checks for a failure
    // itself and stops.
    if (QTest::currentTestFailed())
        return;

    // Closing stores the widgets, the clamped counts included.
    form.close();
    checkWholePageOptionsStored(cfg);
}

void TstWordForms::splitGroupRestoresTheWayInput()
{
    CfgWordSplit &cfg = CfgStore::instance()->wordSplit;
    // The whole-page group starts unchecked while SpecialPage is stored as the chosen way.
    cfg.WholePage = false;
    cfg.EachPage = false;
    cfg.SpecialPage = true;
    WordSplitForm form;
    checkWholePageGroupRestoresItsInput(&form);
}

void TstWordForms::splitAddFilesFillsTheFolderOnce()
{
    const QString a = src(QStringLiteral("a.docx"));
    CfgStore::instance()->wordSplit.SavePath = path(QStringLiteral("stored"));
    WordSplitForm form;
    checkAddFilesFillsTheFolderOnce(&form, CfgStore::instance()->wordSplit, a, m_dir->path());
}

void TstWordForms::splitRunsEndToEnd()
{
    const QString bad = src(QStringLiteral("bad.docx"));
    const QString two = src(QStringLiteral("two.docx"));
    WordSplitForm form;
    // The truncated file comes first, so the success of the later row must not hide its failure in
    // the summary.
    form.addFiles({bad, two});
    form.setOutputFolder(m_dir->path());
    child<QRadioButton>(&form, "rbEachPage")->setChecked(true);
    // One page per output: the two-page fixture gives two files, named with page ranges as the
    // expected names below show.
    child<QSpinBox>(&form, "sbEachCount")->setValue(1);

    child<QPushButton>(&form, "btStart")->click();
    // While the job runs, start is disabled and stop is enabled.
    QVERIFY(!child<QPushButton>(&form, "btStart")->isEnabled());
    QVERIFY(child<QPushButton>(&form, "btStop")->isEnabled());
    QVERIFY(waitUntilIdle(&form, 180000, 30000));
    // The last row's success does not hide the failure before it.
    QCOMPARE(child<QLabel>(&form, "lbInfo")->text(), QStringLiteral("错误：完成，有1个文件失败。"));
    const QStringList statuses = rowStatuses(&form);
    QCOMPARE(statuses.size(), 2);
    QVERIFY2(statuses.at(0).startsWith(QStringLiteral("错误：打开文件失败。") + bad), qPrintable(statuses.at(0)));
    QCOMPARE(statuses.at(1), QStringLiteral("完成"));
    // The failed row's third column is drawn in red.
    QCOMPARE(child<XFileListWidget>(&form, "twFiles")->topLevelItem(0)->foreground(2).color(), QColor(Qt::red));
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files, QDir::Name), (QStringList{"two.1-1-1.docx", "two.2-2-2.docx"}));
    // The second output holds only the second page's marker.
    QCOMPARE(markersInDocument(path(QStringLiteral("two.2-2-2.docx")), pageMarkers(2)), QStringList{"PAGE2"});

    const CfgWordSplit &cfg = CfgStore::instance()->wordSplit;
    // The run stores the list, folder and count it used, the bad file included.
    QCOMPARE(cfg.splitFiles, (QStringList{bad, two}));
    QCOMPARE(cfg.SavePath, m_dir->path());
    QCOMPARE(cfg.EachCount, 1);
}

void TstWordForms::splitEmptyPageListReachesTheJob()
{
    WordSplitForm form;
    form.addFiles({src(QStringLiteral("a.docx"))});
    form.setOutputFolder(m_dir->path());
    child<QRadioButton>(&form, "rbSpecialPage")->setChecked(true);
    // An empty page list passes the form's start checks; the job itself reports it and writes no
    // file.
    child<QLineEdit>(&form, "leSpecialStr")->clear();
    child<QPushButton>(&form, "btStart")->click();
    QVERIFY(waitUntilIdle(&form, 180000, 30000));
    QCOMPARE(rowStatuses(&form), QStringList{QStringLiteral("错误：没有设置好要提取的页。")});
    QCOMPARE(child<QLabel>(&form, "lbInfo")->text(), QStringLiteral("错误：完成，有1个文件失败。"));
    QVERIFY(QDir(m_dir->path()).entryList(QDir::Files).isEmpty());
}

void TstWordForms::joinChecks_data()
{
    addRefusedJoinRows(QStringLiteral("请选择合并方式。"));
}

void TstWordForms::joinChecks()
{
    WordJoinForm form;
    QCOMPARE(refusedJoinStartOfRow(&form, src(QStringLiteral("a.docx")), path(QStringLiteral("out.docx"))), QString());
    // The refused start stores no join file list.
    QVERIFY(CfgStore::instance()->wordJoin.joinFiles.isEmpty());
}

void TstWordForms::joinLoadsAndSavesItsOptions()
{
    CfgWordJoin &cfg = CfgStore::instance()->wordJoin;
    setJoinOptionsToLoad(cfg, QStringLiteral("/some/where/joined.docx"), QStringLiteral("/old.docx"));
    WordJoinForm form;
    QCOMPARE(form.objectName(), QStringLiteral("WordJoinForm"));
    QCOMPARE(form.size(), QSize(597, 457));
    checkJoinOptionsShown(&form, QStringLiteral("/some/where/joined.docx"));
    if (QTest::currentTestFailed())
        return;
    // The password field hides its text, and checking the password box enables it.
    QCOMPARE(child<QLineEdit>(&form, "leFilePassword")->echoMode(), QLineEdit::Password);
    QCOMPARE(child<QPushButton>(&form, "btStart")->text(), QStringLiteral("开始合并"));
    QCOMPARE(child<QPushButton>(&form, "btStop")->text(), QStringLiteral("中止合并"));
    child<QCheckBox>(&form, "cbFileHasPassword")->setChecked(true);
    QVERIFY(child<QLineEdit>(&form, "leFilePassword")->isEnabled());
    child<QCheckBox>(&form, "cbWholePage")->setChecked(false);
    // Closing writes the changed boxes back to cfg, along with the rest that the helper checks.
    form.close();
    QVERIFY(!cfg.WholePage);
    QVERIFY(cfg.FileHasPassword);
    checkJoinOptionsStored(cfg);
}

void TstWordForms::joinAddFilesAndOutput()
{
    const QString a = src(QStringLiteral("a.docx"));
    const QString sub = path(QStringLiteral("sub"));
    WordJoinForm form;
    checkJoinAddFilesAndOutput(&form, CfgStore::instance()->wordJoin, a, m_dir->path(), sub, QStringLiteral("docx"));
}

void TstWordForms::joinRunsInListOrder()
{
    const QString output = path(QStringLiteral("joined.docx"));
    WordJoinForm form;
    form.addFiles({src(QStringLiteral("a.docx")), src(QStringLiteral("b.docx")), src(QStringLiteral("c.docx"))});
    form.setOutputFile(output);
    // The context menu's "置底" on the first row: the join follows the list.
    auto *list = child<XFileListWidget>(&form, "twFiles");
    list->setCurrentItem(list->topLevelItem(0));
    // The first row, a.docx, moves to the bottom, so the list reads b, c, a and the joined output
    // must follow that order.
    list->slot_atBottom();

    child<QPushButton>(&form, "btStart")->click();
    QVERIFY(waitUntilIdle(&form, 180000, 30000));
    QCOMPARE(rowStatuses(&form), (QStringList{"完成", "完成", "完成"}));
    QCOMPARE(child<QLabel>(&form, "lbInfo")->text(), QStringLiteral("完成。"));
    QCOMPARE(markersInDocument(output, {"A", "B", "C"}), (QStringList{"B", "C", "A"}));
    // The output path used is stored after the run.
    QCOMPARE(CfgStore::instance()->wordJoin.SaveFilePath, output);
}

void TstWordForms::closedJoinFormLetsTheJobFinish()
{
    const QString output = path(QStringLiteral("joined.docx"));
    auto form = std::make_unique<WordJoinForm>();
    form->addFiles({src(QStringLiteral("a.docx")), src(QStringLiteral("c.docx"))});
    form->setOutputFile(output);
    child<QPushButton>(form.get(), "btStart")->click();
    // The form is closed and destroyed right after starting; the job must still finish and write
    // the output.
    form->close();
    form.reset();
    // Waits up to 180000 ms for the pool, then delivers pending events before the checks.
    QThreadPool::globalInstance()->waitForDone(180000);
    QCoreApplication::processEvents();
    QCOMPARE(markersInDocument(output, {"A", "C"}), (QStringList{"A", "C"}));
    // The file list was stored even though the form is gone.
    QCOMPARE(CfgStore::instance()->wordJoin.joinFiles.size(), 2);
}

// QTEST_MAIN creates a full application, since the forms are widgets.
QTEST_MAIN(TstWordForms)
#include "tst_wordforms.moc"
