/*
 * Drives a ToolForm subclass through whole runs of a scripted FileTask on the global thread pool
 * and checks what the form shows and does. Each test builds a shared Script and hands it to a
 * TestForm, whose createTask makes a TestJob that reads that Script. The test then presses start
 * and waits with QTRY macros until start is enabled again or the job's counters reach a value.
 * Gated jobs block on the Script's semaphore before each row. This lets a test stop, restart,
 * close or delete the form while the job sits on a pool thread, and release it afterwards. cleanup
 * drains the pool so no job from one test is still running in the next.
 */
#include "task/filetask.h"
#include "task/rowkeeper.h"
#include "task/taskmetatypes.h"
#include "ui/filetreeitem.h"
#include "ui/toolform.h"
#include "ui/xfilelistwidget.h"
#include "ui/xstatuslabel.h"

#include <QBrush>
#include <QPushButton>
#include <QSemaphore>
#include <QSettings>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QVBoxLayout>
#include <QtTest>

#include <atomic>
#include <memory>

namespace {

/// How a test job behaves; shared between the test and the jobs it makes.
struct Script
{
    QSemaphore gate;            // a row waits here when gated
    // When set, each row first takes one permit from gate, so the test decides how many rows
    // proceed by calling gate.release(n).
    bool gated = false;
    // Result code reported for every row the job reaches; the tests use 0 for success, negatives
    // for failures and 1 for a stopped outcome.
    int rowResult = 0;
    QString rowMessage;
    int endResult = 0;
    QString endMessage;
    // Atomic because the job increments it on a pool thread while the test reads it from the main
    // thread in QTRY_COMPARE.
    std::atomic<int> rowsDone{0};
    std::atomic<int> jobsEnded{0};
    // Makes the job send a row begin/end pair with a null row before any real row, so a test can
    // see the form ignore them.
    bool sendRowlessSteps = false;
    bool refuse = false;        // the job ends before its first row
};

// FileTask whose run sends stepTaskBegin, then stepItemBegin/stepItemEnd for each row it reaches,
// then stepTaskEnd, taking every outcome from the shared Script.
class TestJob : public FileTask
{
public:
    explicit TestJob(std::shared_ptr<Script> s) : m_script(std::move(s)) {}

    void run() override
    {
        stepTaskBegin();
        if (m_script->sendRowlessSteps) {
            stepItemBegin(nullptr);
            stepItemEnd(nullptr);
        }
        for (QTreeWidgetItem *row : taskItems()) {
            // Refusing breaks out before the first row, so only the task begin and end steps go
            // out, and the end carries endResult.
            if (m_script->refuse)
                break;
            // The stop flag is checked after the wait, so a stop issued while this row was blocked
            // skips the row.
            if (m_script->gated)
                m_script->gate.acquire();
            if (stopFlag.stopRequested())
                break;
            // Reset before the begin step so it never carries the previous row's outcome.
            resultCode = 0;
            message.clear();
            stepItemBegin(row);
            // Reads the row from the pool thread, as the tools do.
            const QString path = static_cast<FileTreeItem *>(row)->file();
            Q_UNUSED(path);
            resultCode = m_script->rowResult;
            message = m_script->rowMessage;
            stepItemEnd(row);
            ++m_script->rowsDone;
        }
        // The end step carries endResult even after a stop break; the stop tests expect the form
        // to disregard it then.
        resultCode = m_script->endResult;
        message = m_script->endMessage;
        stepTaskEnd();
        // Counted only after stepTaskEnd, so a test waiting on jobsEnded knows the end step has
        // already been sent.
        ++m_script->jobsEnded;
    }

private:
    std::shared_ptr<Script> m_script;
};

// Minimal ToolForm: a vertical stack of the file list, the status label and the start and stop
// buttons, bound to the base class, with a saveConfig that only counts and a createTask that makes
// TestJobs.
class TestForm : public ToolForm
{
public:
    TestForm(const Protocol &p, std::shared_ptr<Script> s)
        : ToolForm(p, nullptr)
        , m_script(std::move(s))
    {
        auto *lay = new QVBoxLayout(this);
        files = new XFileListWidget(this);
        info = new XStatusLabel(this);
        start = new QPushButton(QStringLiteral("start"), this);
        stop = new QPushButton(QStringLiteral("stop"), this);
        lay->addWidget(files);
        lay->addWidget(info);
        lay->addWidget(start);
        lay->addWidget(stop);
        // Hands the four widgets to ToolForm; the tests expect the base class to toggle the
        // buttons and write the status and row texts.
        bindProtocolWidgets(files, info, start, stop);
        // Reads geometry under the protocol's geometryKey; initTestCase has already pointed INI
        // settings at a temporary directory.
        restoreFormGeometry();
    }

    // Adds n FileTreeItem rows with paths /tmp/row0 to /tmp/row(n-1), for example /tmp/row0 and
    // /tmp/row1 for n = 2.
    void addRows(int n)
    {
        for (int i = 0; i < n; ++i) {
            auto *row = new FileTreeItem;
            row->setFile(QStringLiteral("/tmp/row%1").arg(i));
            files->addTopLevelItem(row);
        }
    }

    // Let tests call startRun and stopRun directly instead of clicking the buttons.
    void pressStart() { startRun(); }
    void pressStop() { stopRun(); }

    XFileListWidget *files;
    XStatusLabel *info;
    QPushButton *start;
    QPushButton *stop;
    // Counts saveConfig calls; the tests expect one at each start and one more at close.
    int saves = 0;

protected:
    void saveConfig() override { ++saves; }
    // A new job for each run, all sharing one Script, so an old stopped job and a restarted one
    // read the same settings.
    FileTask *createTask() override { return new TestJob(m_script); }

private:
    std::shared_ptr<Script> m_script;
};

// Protocol with start, done and failure-prefix texts, a geometry key and both stop flags set, so
// closing or destroying the form mid-run stops its job.
ToolForm::Protocol splitProtocol()
{
    ToolForm::Protocol p;
    p.startText = QStringLiteral("开始文件分割...");
    p.doneText = QStringLiteral("完成文件分割.");
    p.failPrefix = QStringLiteral("文件分割错误：");
    p.geometryKey = QStringLiteral("TestForm/Geometry");
    p.stopOnClose = true;
    p.stopOnDestroy = true;
    return p;
}

// Waits for every pool job to finish, then runs the event loop twice so steps the jobs queued for
// the main thread are delivered before any check.
void drainPool()
{
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

} // namespace

class TestToolForm : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void runShowsSteps();
    void failuresShowRedAndPrefix();
    void emptyListRunsJob();
    void startClearsEarlierOutcomes();
    void stopIgnoresLaterSteps();
    void restartShowsOnlyNewJob();
    void removedRowIsLeftAlone();
    void rowlessRowStepsChangeNothing();
    void closeMidRunStopsAndSaves();
    void wordStyleCloseLetsJobRun();
    void destroyMidRun();

private:
    QTemporaryDir m_settings;
};

void TestToolForm::initTestCase()
{
    registerTaskMetaTypes();
    QSettings::setDefaultFormat(QSettings::IniFormat);
    // Set before any form is built, so geometry reads and writes land in the temporary directory.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_settings.path());
    QCoreApplication::setOrganizationName(QStringLiteral("korvanet"));
    QCoreApplication::setApplicationName(QStringLiteral("tessellon"));
}

void TestToolForm::cleanup()
{
    drainPool();
}

// One start saves the config once and swaps the enabled buttons for the run. When the job ends,
// the form shows the done text, marks column 2 of every row in black and holds no current task.
void TestToolForm::runShowsSteps()
{
    auto script = std::make_shared<Script>();
    TestForm form(splitProtocol(), script);
    form.addRows(2);
    form.pressStart();
    QCOMPARE(form.saves, 1);
    QVERIFY(!form.start->isEnabled());
    QVERIFY(form.stop->isEnabled());
    // Spins the event loop until the job's end step has enabled start again.
    QTRY_VERIFY(form.start->isEnabled());
    QVERIFY(!form.stop->isEnabled());
    QCOMPARE(form.info->text(), QStringLiteral("完成文件分割."));
    for (QTreeWidgetItem *row : form.files->rows()) {
        QCOMPARE(row->text(2), QStringLiteral("完成"));
        QCOMPARE(row->foreground(2).color(), QColor(Qt::black));
    }
    QVERIFY(!form.hasCurrentTask());
}

// A failing code (-4) shows the row as the error label plus the message, in red, and the status as
// the failure prefix plus the message.
void TestToolForm::failuresShowRedAndPrefix()
{
    auto script = std::make_shared<Script>();
    script->rowResult = -4;
    script->rowMessage = QStringLiteral("无法写入分块的文件数据");
    script->endResult = -4;
    script->endMessage = script->rowMessage;
    TestForm form(splitProtocol(), script);
    form.addRows(1);
    form.pressStart();
    QTRY_VERIFY(form.start->isEnabled());
    QTreeWidgetItem *row = form.files->topLevelItem(0);
    QCOMPARE(row->text(2), QStringLiteral("错误：无法写入分块的文件数据"));
    QCOMPARE(row->foreground(2).color(), QColor(Qt::red));
    QCOMPARE(form.info->text(), QStringLiteral("文件分割错误：无法写入分块的文件数据"));

    // A stopped outcome (1) is not a failure of the job, but a row that did not finish is not "完成".
    script->rowResult = 1;
    script->endResult = 1;
    script->rowMessage = QStringLiteral("手动中止任务。");
    form.pressStart();
    QTRY_VERIFY(form.start->isEnabled());
    // Even the stopped row gets the error label, while the status below still shows the done text.
    QCOMPARE(row->text(2), QStringLiteral("错误：手动中止任务。"));
    QCOMPARE(form.info->text(), QStringLiteral("完成文件分割."));
}

// A failing run marks both rows and their tooltips. A later run that is refused before any row
// must still blank both rows' text, tooltip and colour when it starts.
void TestToolForm::startClearsEarlierOutcomes()
{
    auto script = std::make_shared<Script>();
    script->rowResult = -1;
    script->rowMessage = QStringLiteral("没有设置好要分割的方式，也没有设置好新文件保存目录：/一个很长的目录/文件.txt");
    TestForm form(splitProtocol(), script);
    form.addRows(2);
    form.pressStart();
    QTRY_VERIFY(form.start->isEnabled());
    // The column is narrow: the cell's tooltip holds the whole message.
    for (QTreeWidgetItem *row : form.files->rows()) {
        QCOMPARE(row->text(2), QStringLiteral("错误：") + script->rowMessage);
        QCOMPARE(row->toolTip(2), row->text(2));
    }

    // A row the form marks itself, not a run's outcome (a missing part).
    auto *missing = new FileTreeItem;
    missing->setFile(QStringLiteral("/tmp/missing.part"));
    missing->setText(2, QStringLiteral("缺失"));
    missing->setForeground(2, QBrush(Qt::red));
    form.files->addTopLevelItem(missing);

    // The next run is refused before it reaches a row: no row keeps what
    // the last run said.
    script->refuse = true;
    script->endResult = -1;
    script->endMessage = QStringLiteral("新文件保存目录不存在：/没有这个目录");
    form.pressStart();
    QTRY_VERIFY(form.start->isEnabled());
    QCOMPARE(form.info->text(), QStringLiteral("文件分割错误：新文件保存目录不存在：/没有这个目录"));
    // Only indices 0 and 1 held a run's outcome; index 2 is the separately marked row checked
    // afterwards.
    for (int i = 0; i < 2; ++i) {
        QTreeWidgetItem *row = form.files->topLevelItem(i);
        QCOMPARE(row->text(2), QString());
        QCOMPARE(row->toolTip(2), QString());
        QCOMPARE(row->foreground(2).color(), QColor(Qt::black));
    }
    QCOMPARE(missing->text(2), QStringLiteral("缺失"));
    QCOMPARE(missing->foreground(2).color(), QColor(Qt::red));
}

// With no rows the job is still created and ended, and the done text still shows.
void TestToolForm::emptyListRunsJob()
{
    auto script = std::make_shared<Script>();
    TestForm form(splitProtocol(), script);
    form.pressStart();
    QTRY_VERIFY(form.start->isEnabled());
    QCOMPARE(form.info->text(), QStringLiteral("完成文件分割."));
    QCOMPARE(script->jobsEnded.load(), 1);
}

void TestToolForm::stopIgnoresLaterSteps()
{
    auto script = std::make_shared<Script>();
    script->gated = true;
    TestForm form(splitProtocol(), script);
    form.addRows(2);
    form.pressStart();
    script->gate.release(); // first row may go
    QTRY_COMPARE(form.files->topLevelItem(0)->text(2), QStringLiteral("完成"));
    // Stopping enables start again at once, without waiting for the job to end.
    form.pressStop();
    QVERIFY(form.start->isEnabled());
    QVERIFY(!form.stop->isEnabled());
    // Status as stop left it; the job's later end step must not change it.
    const QString shown = form.info->text();
    // Without this permit the job would block forever at its second gate and drainPool would hang.
    script->gate.release();
    QTRY_COMPARE(script->jobsEnded.load(), 1);
    drainPool();
    // The job saw the flag before its second row and its end step was ignored.
    QCOMPARE(script->rowsDone.load(), 1);
    QCOMPARE(form.info->text(), shown);
    QCOMPARE(form.files->topLevelItem(1)->text(2), QString());
}

void TestToolForm::restartShowsOnlyNewJob()
{
    auto script = std::make_shared<Script>();
    script->gated = true;
    TestForm form(splitProtocol(), script);
    form.addRows(1);
    form.pressStart(); // old job waits at its gate
    form.pressStop();
    // Cleared only after the old job is already blocked at its gate, so just the new job runs
    // ungated.
    script->gated = false;
    script->rowResult = -7;
    script->rowMessage = QStringLiteral("new");
    form.pressStart(); // new job runs through
    QTRY_VERIFY(form.start->isEnabled());
    QCOMPARE(form.files->topLevelItem(0)->text(2), QStringLiteral("错误：new"));
    // Now let the old job go: its steps belong to an old generation.
    script->rowResult = 0;
    script->gate.release();
    QTRY_COMPARE(script->jobsEnded.load(), 2);
    drainPool();
    QCOMPARE(form.files->topLevelItem(0)->text(2), QStringLiteral("错误：new"));
    // One row counted: the new job's. After its gate the old job saw its stop flag and broke.
    QCOMPARE(script->rowsDone.load(), 1);
}

// Deleting a row while a job runs removes it from the list, but RowKeeper holds it, so the job can
// still read it on the pool thread. The remaining row still gets its outcome.
void TestToolForm::removedRowIsLeftAlone()
{
    auto script = std::make_shared<Script>();
    script->gated = true;
    TestForm form(splitProtocol(), script);
    form.addRows(2);
    form.pressStart();
    QTreeWidgetItem *first = form.files->topLevelItem(0);
    form.files->setCurrentItem(first);
    first->setSelected(true);
    form.files->slot_atDelSel();
    QCOMPARE(form.files->topLevelItemCount(), 1);
    QVERIFY(RowKeeper::isHeld(first));
    // Two permits, one for each row the job iterates, including the removed one.
    script->gate.release(2);
    QTRY_VERIFY(form.start->isEnabled());
    QCOMPARE(form.files->topLevelItem(0)->text(2), QStringLiteral("完成"));
    drainPool();
    // The hold ends only once the job is finished, which drainPool guarantees here.
    QVERIFY(!RowKeeper::isHeld(first));
}

// Item steps with a null row, sent to a form with an empty list, must not crash the form or add
// rows.
void TestToolForm::rowlessRowStepsChangeNothing()
{
    auto script = std::make_shared<Script>();
    script->sendRowlessSteps = true;
    TestForm form(splitProtocol(), script);
    form.pressStart();
    QTRY_VERIFY(form.start->isEnabled());
    QCOMPARE(form.files->topLevelItemCount(), 0);
}

void TestToolForm::closeMidRunStopsAndSaves()
{
    auto script = std::make_shared<Script>();
    script->gated = true;
    auto *form = new TestForm(splitProtocol(), script);
    form->addRows(3);
    form->pressStart();
    form->close();
    QCOMPARE(form->saves, 2); // at Start and at close
    // Close wrote the geometry under the protocol's key into the temporary settings.
    QVERIFY(QSettings().contains(QStringLiteral("TestForm/Geometry")));
    // With stopOnClose the form drops its task at close, while the job is still blocked at its
    // gate.
    QVERIFY(!form->hasCurrentTask());
    delete form; // the tab's dock widget deletes the form; the job still runs
    // Three permits let the job pass every gate; it sees its stop flag at the first row, so zero
    // rows are done.
    script->gate.release(3);
    QTRY_COMPARE(script->jobsEnded.load(), 1);
    drainPool();
    QCOMPARE(script->rowsDone.load(), 0);
}

void TestToolForm::wordStyleCloseLetsJobRun()
{
    auto script = std::make_shared<Script>();
    script->gated = true;
    // Only the texts are set; the stop flags are left unset, so close neither stops nor drops the
    // job.
    ToolForm::Protocol p;
    p.startText = QStringLiteral("开始...");
    p.doneText = QStringLiteral("完成。");
    auto *form = new TestForm(p, script);
    form->addRows(2);
    form->pressStart();
    form->close();
    QCOMPARE(form->saves, 2);
    QVERIFY(form->hasCurrentTask());
    delete form;
    script->gate.release(2);
    QTRY_COMPARE(script->jobsEnded.load(), 1);
    drainPool();
    // Both rows complete though the form is gone, because nothing stopped the job.
    QCOMPARE(script->rowsDone.load(), 2);
}

void TestToolForm::destroyMidRun()
{
    auto script = std::make_shared<Script>();
    script->gated = true;
    auto *form = new TestForm(splitProtocol(), script);
    form->addRows(2);
    form->pressStart();
    script->gate.release();
    // Wait until the first row is done so the delete lands between rows.
    QTRY_COMPARE(script->rowsDone.load(), 1);
    // Destroyed without a close, as open tabs are at exit: the join-style form stops its job.
    delete form;
    // Lets the job past its second gate, where it finds the stop flag set during destruction.
    script->gate.release();
    QTRY_COMPARE(script->jobsEnded.load(), 1);
    drainPool();
    QCOMPARE(script->rowsDone.load(), 1);
}

QTEST_MAIN(TestToolForm)
#include "tst_toolform.moc"
