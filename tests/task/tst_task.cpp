/*
 * Tests the job base class and its rows: ScriptedTask runs a body each test supplies, and
 * StepRecorder runs a job or is attached to one and keeps the steps it sends. The tests cover the
 * step order of an empty job, the snapshot each step takes, what a copy of a job keeps, the type
 * names made known to Qt, a stop flag held past its job's deletion, and rows: one a running job
 * still holds outlives its removal from the list, while one no job holds dies at once.
 */
#include "support/steprecorder.h"
#include "task/filetask.h"
#include "task/rowkeeper.h"
#include "task/taskmetatypes.h"
#include "ui/filetreeitem.h"
#include "ui/xfilelistwidget.h"

#include <QSemaphore>
#include <QThreadPool>
#include <QtTest>

#include <atomic>
#include <functional>

namespace {

/// A job whose work is given by the test.
class ScriptedTask : public FileTask
{
public:
    // The body is kept and called by work() on whatever thread runs the job.
    explicit ScriptedTask(std::function<void(ScriptedTask &)> body) : m_body(std::move(body)) {}
    void work() override { m_body(*this); }
    using TaskObject::stepItemBegin;

private:
    std::function<void(ScriptedTask &)> m_body;
};

/// A row that tells the test when it is destroyed.
class WatchedRow : public FileTreeItem
{
public:
    // The counter is shared with the test and is atomic because a row may die while a pool thread
    // is still running.
    explicit WatchedRow(std::atomic<int> *deaths) : m_deaths(deaths) {}
    ~WatchedRow() override { ++*m_deaths; }

private:
    std::atomic<int> *m_deaths;
};

} // namespace

class TestTask : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void emptyWorkSendsBeginAndEnd();
    void stepsCarryTheirMoment();
    void copiesShareNothing();
    void metaTypesRegistered_data();
    void metaTypesRegistered();
    void castByName();
    void stopFlagOutlivesJob();
    void removedRowStaysReadable();
    void unheldRowIsDeletedAtOnce();
};

void TestTask::initTestCase()
{
    // metaTypesRegistered checks each type name this call must make known.
    registerTaskMetaTypes();
}

void TestTask::emptyWorkSendsBeginAndEnd()
{
    StepRecorder rec;
    QVERIFY(rec.runToEnd(new ScriptedTask([](ScriptedTask &) {})));
    // Even work that does nothing yields exactly a begin and an end step, and the end carries
    // result 0.
    QCOMPARE(rec.codes(), (QList<int>{StepTaskBegin, StepTaskEnd}));
    QCOMPARE(rec.steps.last().result, 0);
}

void TestTask::stepsCarryTheirMoment()
{
    StepRecorder rec;
    // Each stepMessage takes message and resultCode as they stand at the call, so changing them
    // afterwards does not alter the step already sent.
    QVERIFY(rec.runToEnd(new ScriptedTask([](ScriptedTask &t) {
        t.message = QStringLiteral("first");
        t.resultCode = -1;
        t.stepMessage();
        t.message = QStringLiteral("second");
        t.resultCode = 0;
        t.stepMessage();
    })));
    QCOMPARE(rec.codes(), (QList<int>{StepTaskBegin, StepMessage, StepMessage, StepTaskEnd}));
    QCOMPARE(rec.steps.at(1).message, QStringLiteral("first"));
    QCOMPARE(rec.steps.at(1).result, -1);
    QCOMPARE(rec.steps.at(2).message, QStringLiteral("second"));
    QCOMPARE(rec.steps.at(2).result, 0);
}

void TestTask::copiesShareNothing()
{
    FileTask job;
    job.taskId = 7;
    job.resultCode = -3;
    job.message = QStringLiteral("m");
    job.stopFlag.set(1);
    job.stepCode = StepItemEnd;
    FileTreeItem row;
    job.setTaskItems({&row});

    // The copy takes the plain fields and the flag's value, but not the parent or the rows, and it
    // is set to auto-delete.
    FileTask copy(job);
    QCOMPARE(copy.parent(), nullptr);
    QVERIFY(copy.autoDelete());
    QCOMPARE(copy.taskId, 7);
    QCOMPARE(copy.resultCode, -3);
    QCOMPARE(copy.message, QStringLiteral("m"));
    QCOMPARE(copy.stepCode, int(StepItemEnd));
    QCOMPARE(copy.stopFlag.value(), 1);
    QVERIFY(copy.taskItems().isEmpty());

    // The copy's flag is its own: setting one leaves the other alone.
    copy.stopFlag.set(0);
    // A set on the copy's flag does not reach the original, which still reads 1.
    QCOMPARE(job.stopFlag.value(), 1);

    job.setTaskItems({});
    QCoreApplication::processEvents();
}

void TestTask::metaTypesRegistered_data()
{
    QTest::addColumn<QByteArray>("name");
    // Three classes, each under five spellings, give fifteen rows.
    for (const char *cls : {"Task", "TaskObject", "FileTask"}) {
        const QByteArray c(cls);
        for (const QByteArray &n : {c + "*", "const " + c + "*", c, c + "&", "const " + c + "&"})
            QTest::newRow(n.constData()) << n;
    }
}

void TestTask::metaTypesRegistered()
{
    QFETCH(QByteArray, name);
    QVERIFY(QMetaType::type(name.constData()) != QMetaType::UnknownType);
}

void TestTask::castByName()
{
    FileTask job;
    QVERIFY(job.qt_metacast("TaskObject"));
    // Casting by the name Task must return the same address a static upcast gives.
    QCOMPARE(static_cast<Task *>(job.qt_metacast("Task")), static_cast<Task *>(&job));
    QVERIFY(job.qt_metacast("FileTask"));
}

void TestTask::stopFlagOutlivesJob()
{
    StepRecorder rec;
    auto *job = new ScriptedTask([](ScriptedTask &) {});
    // This copy shares the flag's state with the job, so a set made after the pool deletes the job
    // still lands.
    StopFlag held = job->stopFlag; // what a form keeps
    QVERIFY(rec.runToEnd(job));
    // The pool has deleted the job; the form may still set the flag.
    held.set(1);
    QCOMPARE(held.value(), 1);
}

void TestTask::removedRowStaysReadable()
{
    std::atomic<int> deaths{0};
    XFileListWidget list;
    auto *row = new WatchedRow(&deaths);
    row->setFile(QStringLiteral("/tmp/some file.bin"));
    list.addTopLevelItem(row);

    QSemaphore started, proceed;
    QString readBack;
    // The semaphores hold the body until the row has been removed from the list, so its reads
    // happen after the removal.
    auto *job = new ScriptedTask([&](ScriptedTask &t) {
        started.release();
        proceed.acquire();
        QTreeWidgetItem *r = t.taskItems().first();
        readBack = static_cast<FileTreeItem *>(r)->file();
        t.stepItemBegin(r);
        t.stepItemEnd(r);
    });
    job->setTaskItems(list.rows());

    StepRecorder rec;
    rec.attach(job);
    QThreadPool::globalInstance()->start(job);
    started.acquire();

    // The row leaves the list but is not deleted, because the running job still holds it.
    list.removeRow(row);
    QCOMPARE(list.topLevelItemCount(), 0);
    QCOMPARE(deaths.load(), 0);
    QVERIFY(RowKeeper::isHeld(row));

    proceed.release();
    QVERIFY(rec.waitForEnd());
    QCOMPARE(readBack, QStringLiteral("/tmp/some file.bin"));
    QCOMPARE(rec.rowEnds().size(), 1);
    QCOMPARE(rec.rowEnds().first().row, static_cast<QTreeWidgetItem *>(row));
    // Released once the job ended and its steps were handled.
    QTRY_COMPARE(deaths.load(), 1);
}

void TestTask::unheldRowIsDeletedAtOnce()
{
    std::atomic<int> deaths{0};
    auto *list = new XFileListWidget;
    list->addTopLevelItem(new WatchedRow(&deaths));
    list->addTopLevelItem(new WatchedRow(&deaths));
    // No job holds these rows, so clearing the list deletes both at once, and deleting the list
    // deletes the third.
    list->clear();
    QCOMPARE(deaths.load(), 2);
    list->addTopLevelItem(new WatchedRow(&deaths));
    delete list;
    QCOMPARE(deaths.load(), 3);
}

// QTEST_MAIN creates an application object, which the list widgets need.
QTEST_MAIN(TestTask)
#include "tst_task.moc"
