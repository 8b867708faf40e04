/*
 * Follows office instances through their life as the tool workers drive them. It checks
 * ComApartmentGuard's two log lines, and the order of the start, open, save and stop lines that
 * the Excel join, Excel split and Word workers log. It checks failures when the office program is
 * missing, a file does not open, a password is wrong or the process is killed, and that dropping a
 * worker or quitting an application ends the instance. LogCapture collects log lines for one case.
 * cleanup() runs after each case, undoing the office program override and checking that no office
 * child process is left. Each case enters its own apartment with a local guard, and in
 * twoInstancesAtOnce each thread does.
 */
#include "officetestsupport.h"

#include "office/comapartmentguard.h"
#include "office/excelapplication.h"
#include "office/excelsheets.h"
#include "office/excelworkbook.h"
#include "office/excelworkbooks.h"
#include "office/officeruntime.h"
#include "office/wordapplication.h"
#include "office/worddocument.h"
#include "office/worddocuments.h"
#include "office/wordselection.h"
#include "tools/excel/exceljoinworker.h"
#include "tools/excel/excelsplitworker.h"
#include "tools/word/wordworker.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <thread>

// Instances: the apartment guard, the holders' start and end sequences with
// their log lines, the failure paths, and no office left behind on any.
class TestOfficeInstance : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void guardLogsEntryAndExit();
    void officeNotInstalled_data();
    void officeNotInstalled();
    void excelJoinWorkerSavesOutput();
    void excelSplitWorkerOpensSource();
    void excelSplitWorkerFailedOpen();
    void wordWorkerNewAndSave();
    void wordWorkerOpenAndQuit();
    void wordWorkerWrongPassword();
    void workerDroppedWithoutEnd();
    void officeDiesMidCall();
    void twoInstancesAtOnce();

private:
    QString path(const QString &name) const { return m_dir.filePath(name); }
    QTemporaryDir m_dir;
};

void TestOfficeInstance::initTestCase()
{
    // Writes a one-sheet workbook and a two-paragraph text document; no apartment or office is
    // started here.
    QVERIFY(m_dir.isValid());
    SheetFixture s1{QStringLiteral("S1"), {{"1", "2"}}};
    QVERIFY(writeFlatWorkbook(path(QStringLiteral("book.fods")), {s1}));
    QVERIFY(writeFlatDocument(path(QStringLiteral("doc.fodt")), {QStringLiteral("P1"), QStringLiteral("P2")}));
}

void TestOfficeInstance::cleanup()
{
    // Undoes the program path set by officeNotInstalled, so later cases find the real office
    // again.
    OfficeRuntime::setOfficeProgramForTesting(QString());
    QCOMPARE(officeChildren(), QList<qint64>());
}

void TestOfficeInstance::guardLogsEntryAndExit()
{
    LogCapture log;
    {
        ComApartmentGuard guard;
        QVERIFY(guard.initialized());
    }
    QCOMPARE(log.lines(), (QStringList{QStringLiteral("com init ok.  ret= 0  err= 0"),
                                       QStringLiteral("com fini ok.  err= 0")}));
}

void TestOfficeInstance::officeNotInstalled_data()
{
    QTest::addColumn<QString>("holder");
    QTest::newRow("excel join") << QStringLiteral("excel join");
    QTest::newRow("excel split") << QStringLiteral("excel split");
    QTest::newRow("word new") << QStringLiteral("word new");
    QTest::newRow("word open") << QStringLiteral("word open");
}

void TestOfficeInstance::officeNotInstalled()
{
    QFETCH(QString, holder);
    // Points the office program at a file inside a folder that does not exist. Every holder's
    // start then fails with -1 before the office is launched.
    OfficeRuntime::setOfficeProgramForTesting(path(QStringLiteral("no-office/soffice.bin")));
    LogCapture log;
    ComApartmentGuard guard;
    QString stopLine;
    if (holder == QLatin1String("excel join")) {
        ExcelJoinWorker worker;
        worker.section.EntireFile = path(QStringLiteral("never.xlsx"));
        QCOMPARE(worker.start(), -1);
        // finish() is called twice on purpose; the count at the end shows the second call logs
        // nothing more.
        worker.finish();
        worker.finish();
        stopLine = QStringLiteral("停止excel进程。");
    } else if (holder == QLatin1String("excel split")) {
        ExcelSplitWorker worker;
        worker.section.File = path(QStringLiteral("book.fods"));
        QCOMPARE(worker.start(), -1);
        worker.stop();
        stopLine = QStringLiteral("停止excel进程。");
    } else {
        WordWorker worker;
        if (holder == QLatin1String("word new")) {
            QCOMPARE(worker.startNew(), -1);
            // After a failed start saveAsAndQuit still returns 0, yet no file is written (checked
            // below).
            QCOMPARE(worker.saveAsAndQuit(path(QStringLiteral("never.docx"))), 0);
        } else {
            QCOMPARE(worker.open(path(QStringLiteral("doc.fodt")), QString()), -1);
            worker.quit();
        }
        stopLine = QStringLiteral("停止word进程。");
    }
    QVERIFY(!QFile::exists(path(QStringLiteral("never.xlsx"))));
    QVERIFY(!QFile::exists(path(QStringLiteral("never.docx"))));
    // No start line may appear, since the program was never found.
    QCOMPARE(log.indexOf(QStringLiteral("启动excel进程。")), -1);
    QCOMPARE(log.indexOf(QStringLiteral("启动word进程。")), -1);
    // The stop line comes once, however often the end is asked for.
    QCOMPARE(log.lines().count(stopLine), 1);
}

void TestOfficeInstance::excelJoinWorkerSavesOutput()
{
    LogCapture log;
    ComApartmentGuard guard;
    ExcelJoinWorker worker;
    worker.section.EntireFile = path(QStringLiteral("joined.xlsx"));
    // start() creates the application and a destination workbook with one output sheet.
    QCOMPARE(worker.start(), 0);
    QVERIFY(!worker.destination.isNull());
    QCOMPARE(worker.outputSheets.count(), 1);
    // finish() saves to EntireFile and releases the application and output. The log must show
    // start, then save, then stop.
    worker.finish();
    QVERIFY(worker.application.isNull());
    QVERIFY(worker.output.isNull());
    QVERIFY(QFile::exists(path(QStringLiteral("joined.xlsx"))));
    const int started = log.indexOf(QStringLiteral("启动excel进程。"));
    const int saved = log.indexOf(QStringLiteral("生成合并后的文件："));
    const int stopped = log.indexOf(QStringLiteral("停止excel进程。"));
    QVERIFY(started >= 0 && started < saved && saved < stopped);
    // The save line is the label, one space and the full output path.
    QCOMPARE(log.lines().at(saved), QStringLiteral("生成合并后的文件： ") + path(QStringLiteral("joined.xlsx")));
}

void TestOfficeInstance::excelSplitWorkerOpensSource()
{
    LogCapture log;
    ComApartmentGuard guard;
    ExcelSplitWorker worker;
    worker.section.File = path(QStringLiteral("book.fods"));
    // start() opens the source and splits its file name, so book.fods gives "book" and "fods".
    QCOMPARE(worker.start(), 0);
    QCOMPARE(worker.sourceSheets.count(), 1);
    QCOMPARE(worker.baseName, QStringLiteral("book"));
    QCOMPARE(worker.suffix, QStringLiteral("fods"));
    // stop() releases the source sheets and ends the instance after the open line was logged.
    worker.stop();
    QVERIFY(worker.sourceSheets.isNull());
    QCOMPARE(log.lines().at(log.indexOf(QStringLiteral("打开源文件："))),
             QStringLiteral("打开源文件： ") + path(QStringLiteral("book.fods")));
    QVERIFY(log.indexOf(QStringLiteral("打开源文件：")) < log.indexOf(QStringLiteral("停止excel进程。")));
}

void TestOfficeInstance::excelSplitWorkerFailedOpen()
{
    LogCapture log;
    ComApartmentGuard guard;
    ExcelSplitWorker worker;
    worker.section.File = path(QStringLiteral("missing.xlsx"));
    // The application is created before the open fails, so the start line is logged and the open
    // line is not. stop() must still log the end.
    QCOMPARE(worker.start(), -1);
    // Started, then failed after the application was made: it still ends.
    QVERIFY(log.indexOf(QStringLiteral("启动excel进程。")) >= 0);
    QCOMPARE(log.indexOf(QStringLiteral("打开源文件：")), -1);
    worker.stop();
    QVERIFY(log.indexOf(QStringLiteral("停止excel进程。")) >= 0);
}

void TestOfficeInstance::wordWorkerNewAndSave()
{
    LogCapture log;
    ComApartmentGuard guard;
    WordWorker worker;
    QCOMPARE(worker.startNew(), 0);
    QVERIFY(!worker.document.isNull());
    QCOMPARE(worker.saveAsAndQuit(path(QStringLiteral("new.docx"))), 0);
    QVERIFY(worker.application.isNull() && worker.documents.isNull() && worker.document.isNull());
    QVERIFY(QFile::exists(path(QStringLiteral("new.docx"))));
    const QStringList expected = {QStringLiteral("启动word进程。"), QStringLiteral("新建文档。"), QStringLiteral("停止word进程。")};
    QStringList seen;
    // Keeps only the three lines of interest, in log order, so other lines between them do not
    // matter.
    for (const QString &line : log.lines()) {
        if (expected.contains(line))
            seen << line;
    }
    QCOMPARE(seen, expected);
    // After saveAsAndQuit has ended the instance, quit() logs no second stop line.
    worker.quit(); // ended already: nothing more
    QCOMPARE(log.lines().count(QStringLiteral("停止word进程。")), 1);
}

void TestOfficeInstance::wordWorkerOpenAndQuit()
{
    LogCapture log;
    ComApartmentGuard guard;
    WordWorker worker;
    QCOMPARE(worker.open(path(QStringLiteral("doc.fodt")), QString()), 0);
    // The open line is the label, a space and the full source path, and the stop line comes after
    // it.
    QCOMPARE(log.lines().at(log.indexOf(QStringLiteral("打开源文件："))),
             QStringLiteral("打开源文件： ") + path(QStringLiteral("doc.fodt")));
    worker.quit();
    QVERIFY(worker.application.isNull());
    QVERIFY(log.indexOf(QStringLiteral("停止word进程。")) > log.indexOf(QStringLiteral("打开源文件：")));
}

void TestOfficeInstance::wordWorkerWrongPassword()
{
    ComApartmentGuard guard;
    {
        // A separate worker makes the encrypted file and quits inside its own block before the
        // other workers open it.
        WordWorker maker;
        QCOMPARE(maker.open(path(QStringLiteral("doc.fodt")), QString()), 0);
        QVERIFY(maker.document.saveAs(path(QStringLiteral("locked.odt")), QStringLiteral("right")));
        maker.quit();
    }
    WordWorker worker;
    // A wrong password fails with -1, but the application stays held until quit(), so quit() must
    // still be called.
    QCOMPARE(worker.open(path(QStringLiteral("locked.odt")), QStringLiteral("wrong")), -1);
    QVERIFY(!worker.application.isNull()); // held until quit
    worker.quit();
    WordWorker right;
    QCOMPARE(right.open(path(QStringLiteral("locked.odt")), QStringLiteral("right")), 0);
    right.quit();
}

void TestOfficeInstance::workerDroppedWithoutEnd()
{
    ComApartmentGuard guard;
    {
        // A started worker leaving scope without quit() must not leave an office process behind;
        // the same holds for the split worker below.
        WordWorker worker;
        QCOMPARE(worker.startNew(), 0);
    }
    QCOMPARE(officeChildren(), QList<qint64>());
    {
        ExcelSplitWorker worker;
        worker.section.File = path(QStringLiteral("book.fods"));
        QCOMPARE(worker.start(), 0);
    }
    QCOMPARE(officeChildren(), QList<qint64>());
    {
        // Objects outliving their application do not keep the office alive.
        ExcelWorkbooks books;
        {
            ExcelApplication app = ExcelApplication::create();
            QVERIFY(!app.isNull());
            books = app.workbooks();
            QVERIFY(app.quit());
        }
        // The workbooks wrapper outlived its application's quit, and add() through it now gives
        // null.
        QVERIFY(books.add().isNull());
    }
}

void TestOfficeInstance::officeDiesMidCall()
{
    ComApartmentGuard guard;
    ExcelApplication app = ExcelApplication::create();
    QVERIFY(!app.isNull());
    ExcelWorkbooks books = app.workbooks();
    ExcelWorkbook book = books.add();
    QVERIFY(!book.isNull());
    // SIGKILL ends the office process at once, without letting it shut down.
    QVERIFY(::kill(static_cast<pid_t>(app.processId()), SIGKILL) == 0);
    // Every call fails as a value from now on, and the end still runs.
    QVERIFY(book.worksheets().count() < 0 || !app.isAlive());
    QVERIFY(books.add().isNull());
    QVERIFY(!book.saveAs(path(QStringLiteral("dead.xlsx"))));
    QVERIFY(!app.isAlive());
    // quit() succeeds on a dead instance, so ending a holder works after a crash.
    QVERIFY(app.quit());
    QVERIFY(!QFile::exists(path(QStringLiteral("dead.xlsx"))));

    WordApplication word = WordApplication::create();
    QVERIFY(!word.isNull());
    WordDocuments docs = word.documents();
    QVERIFY(!docs.add().isNull());
    QVERIFY(::kill(static_cast<pid_t>(word.processId()), SIGKILL) == 0);
    // The Word side repeats the check: a selection query after the kill fails or shows the process
    // dead, and a later open gives null.
    QVERIFY(word.selection().information(4) < 0 || !word.isAlive());
    QVERIFY(docs.open(path(QStringLiteral("doc.fodt"))).isNull());
    QVERIFY(word.quit());
}

void TestOfficeInstance::twoInstancesAtOnce()
{
    // Two jobs on two threads: two instances that share nothing.
    qint64 pids[2] = {-1, -1};
    // Each thread writes only its own slot of these arrays, and both threads are joined before the
    // arrays are read.
    bool saved[2] = {false, false};
    QString errors[2];
    auto job = [&](int i) {
        ComApartmentGuard guard;
        ExcelSplitWorker worker;
        worker.section.File = path(QStringLiteral("book.fods"));
        const qint32 started = worker.start();
        // Collects the start result and the office's last error, so a failure message shows both
        // threads' reasons.
        errors[i] = QStringLiteral("start %1 ").arg(started) + worker.application.lastError();
        if (started == 0) {
            pids[i] = worker.application.processId();
            ExcelWorkbook part = worker.workbooks.add();
            saved[i] = part.saveAs(path(QStringLiteral("part%1.xlsx").arg(i)));
            errors[i] += worker.application.lastError();
        }
        worker.stop();
    };
    std::thread a(job, 0);
    std::thread b(job, 1);
    a.join();
    b.join();
    QVERIFY2(saved[0] && saved[1], qPrintable(errors[0] + QLatin1Char('|') + errors[1]));
    // Both saves succeeding with two different process ids shows each thread drove its own
    // instance.
    QVERIFY(pids[0] > 0 && pids[1] > 0 && pids[0] != pids[1]);
}

QTEST_GUILESS_MAIN(TestOfficeInstance)
#include "tst_officeinstance.moc"
