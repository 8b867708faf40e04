// The Excel jobs driven through the job runner, as the benchmark drives them:
// a workbook split by rows and its parts joined back downwards, and a split
// killed while the office saves a part.

#include "exceltestutil.h"
#include "support/runnerdriver.h"
#include "support/testfiles.h"

#include <QDir>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

using namespace exceltest;

// Each slot runs the job runner as a child process with its working folder in m_dir. initTestCase
// writes book.xlsx and starts the probe, and splitAndJoinBack uses that book. The office the probe
// starts is checked at the end for leftover child processes.
class TestExcelRunner : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void splitAndJoinBack();
    void failedRowExitsWithOne();
    void killedSplitLeavesNoPartUnderItsName();

private:
    // Returns the runner's exit code and puts its step lines in lines. A run that succeeds exits
    // with 0, and one whose row failed exits with 1.
    int run(const QString &key, const QJsonObject &section, const QStringList &files, QStringList *lines)
    {
        return runJobRunner(m_dir.path(), key, section, files, lines);
    }
    QString path(const QString &name) const { return m_dir.filePath(name); }

    // Holds every source, part and joined workbook of these slots, so each slot names its files
    // through path().
    QTemporaryDir m_dir;
    // Writes the fixture workbooks and reads parts back. It is started in initTestCase and stopped
    // in cleanupTestCase, which is the order its calls rely on.
    WorkbookProbe m_probe;
};

void TestExcelRunner::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QString error;
    QVERIFY2(m_probe.start(&error), qPrintable(error));
    QVERIFY(m_probe.makeWorkbook(path("book.xlsx"), {{"Data", grid("d", 1, 5, 3)}}));
}

void TestExcelRunner::cleanupTestCase()
{
    m_probe.stop();
    // Once the probe has stopped, no office child process may be left behind by any run above.
    QCOMPARE(officeChildren(), QList<qint64>());
}

void TestExcelRunner::splitAndJoinBack()
{
    const QString out = path("parts");
    QVERIFY(QDir().mkpath(out));
    const QString source = path("book.xlsx");
    QStringList lines;
    // Data has rows 1-5, so a LineNum of 2 gives the runs 1-2, 3-4 and 5, which makes three parts
    // numbered 01 to 03.
    QCOMPARE(run(QStringLiteral("excelSplit"), QJsonObject{{"Path", out}, {"SplitByLine", true}, {"LineNum", 2}},
                 {source}, &lines), 0);
    // The job's start (10001) and end (10002) lines surround one 10011/10012 pair for the single
    // source. Each line is tab-separated: the code, then the result, then the text and path
    // fields.
    QCOMPARE(lines, (QStringList{"10001\t0\t", "10011\t0\t\t" + source, "10012\t0\t\t" + source, "10002\t0\t"}));
    QStringList parts = QDir(out).entryList(QDir::Files);
    parts.sort();
    QCOMPARE(parts, (QStringList{"book.Data.行分割.01.xlsx", "book.Data.行分割.02.xlsx", "book.Data.行分割.03.xlsx"}));

    QStringList files;
    for (const QString &p : parts)
        files << out + QLatin1Char('/') + p;
    const QString joined = path("joined.xlsx");
    // JoinWay 2 stacks the parts downwards in the order given. That order is the sorted part
    // names, which is also the row order.
    QCOMPARE(run(QStringLiteral("excelJoin"), QJsonObject{{"EntireFile", joined}, {"JoinWay", 2}}, files, &lines), 0);
    // The count is 8: the start and end lines, plus one pair for each of the three parts joined.
    QCOMPARE(lines.size(), 2 + 2 * 3);
    const QList<SheetContent> back = m_probe.read(joined);
    QCOMPARE(back.size(), 1);
    // Three stacked parts of rows 1-2, 3-4 and 5 must give back exactly the source's five rows in
    // one sheet.
    QCOMPARE(back[0].rows, grid("d", 1, 5, 3));
}

void TestExcelRunner::failedRowExitsWithOne()
{
    QStringList lines;
    const QString missing = path("missing.xlsx");
    QCOMPARE(run(QStringLiteral("excelSplit"), QJsonObject{{"Path", m_dir.path()}, {"SplitBySheet", true}},
                 {missing}, &lines), 1);
    // Index 2 is the source's row-end line. Its result is -1 and its text names the missing path,
    // which the path field then repeats.
    QCOMPARE(lines.at(2), QStringLiteral("10012\t-1\t打开源文件失败：%1\t%1").arg(missing));
    QCOMPARE(run(QStringLiteral("excelJoin"), QJsonObject{{"EntireFile", path("j.xlsx")}, {"JoinWay", 1}},
                 {missing}, &lines), 1);
    // The join's last line reports one failed file, and the exit code is 1 again.
    QCOMPARE(lines.last(), QStringLiteral("10002\t-1\t完成，有1个文件失败。"));
}

void TestExcelRunner::killedSplitLeavesNoPartUnderItsName()
{
    if (jobRunnerPath().isEmpty())
        QSKIP("the job runner is not built");
    // With LineNum 1, each of the 24 rows becomes its own part, so the split runs long enough to
    // be caught while the office is saving.
    const int rows = 24;
    const QString source = path("rows.xlsx");
    QVERIFY(m_probe.makeWorkbook(source, {{"Data", grid("k", 1, rows, 2)}}));
    const QString out = path("killed");
    QVERIFY(QDir().mkpath(out));
    const QJsonObject split{{"Path", out}, {"SplitByLine", true}, {"LineNum", 1}};
    const QString json = path("excelSplit.json");
    QVERIFY(writeBytes(json, QJsonDocument(split).toJson()));

    QProcess job;
    job.start(jobRunnerPath(), {QStringLiteral("excelSplit"), json, source});
    QVERIFY(job.waitForStarted());
    // Killed while the office saves a part into its private folder.
    QElapsedTimer timer;
    timer.start();
    // Polls every 2 ms until some folder, hidden ones included, shows up in out. The loop also
    // stops once 120 s have passed or the job has ended.
    while (QDir(out).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty()
           && timer.elapsed() < 120000 && job.state() == QProcess::Running)
        QTest::qWait(2);
    // If the job ended first, nothing was killed mid-save, and the checks below would prove
    // nothing.
    QVERIFY2(job.state() == QProcess::Running, "the split ended before it saved a part");
    ::kill(pid_t(job.processId()), SIGKILL);
    QVERIFY(job.waitForFinished(20000));

    const auto partName = [](int n) { return QStringLiteral("rows.Data.行分割.%1.xlsx").arg(n, 2, 10, QLatin1Char('0')); };
    // Whatever stands under a part's name is that part, whole.
    const QStringList left = QDir(out).entryList(QDir::Files);
    // The kill came before the last part, so not all 24 can be present.
    QVERIFY(left.size() < rows);
    // Each part found under its final name must hold exactly its own row n, and never a
    // half-written workbook.
    for (int n = 1; n <= rows; ++n) {
        if (!left.contains(partName(n)))
            continue;
        const QList<SheetContent> part = m_probe.read(out + QLatin1Char('/') + partName(n));
        QCOMPARE(part.size(), 1);
        QCOMPARE(part[0].rows, grid("k", n, n, 2));
    }

    // The next run into the folder writes every part and leaves nothing of
    // ours beside them: no temporary, no office lock or lu*.tmp file.
    QStringList lines;
    // The same configuration is run again over the folder the killed run left behind, and this
    // time it must succeed.
    QCOMPARE(run(QStringLiteral("excelSplit"), split, {source}, &lines), 0);
    QStringList expected;
    for (int n = 1; n <= rows; ++n)
        expected << partName(n);
    // The listing includes hidden and system entries, so any save folder, temporary file or lock
    // left by the killed run would show up here.
    QCOMPARE(QDir(out).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name),
             expected);
    // The last part, which the killed run never reached, holds row 24 alone.
    QCOMPARE(m_probe.read(out + QLatin1Char('/') + partName(rows)).value(0).rows, grid("k", rows, rows, 2));
}

QTEST_GUILESS_MAIN(TestExcelRunner)
#include "tst_excelrunner.moc"
