// The text split job over its rows: steps, each row's outcome, the end
// step's outcome, and the stop flag.

#include "support/jobdriver.h"
#include "task/taskmetatypes.h"
#include "texttestutil.h"
#include "tools/text/textsplittask.h"

#include <QTemporaryDir>
#include <QTest>

using namespace texttest;

// Hands a configured TextSplitTask to JobDriver, then checks the codes, results and messages that
// the StepRecorder collects for the start, for each row and for the end.
class TestTextSplitTask : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void failedRowsEndRed();
    void oneFailureNamesItsCause();
    void allRowsSplit();
    void optionsRefusedOnEveryRow();
    void stopBeforeTheFirstRow();
    void noRows();

private:
    StepRecorder *run(const CfgTextSplit &cfg, const QStringList &paths, bool stopFirst = false);

    JobDriver m_jobs;
};

void TestTextSplitTask::initTestCase()
{
    // Runs once, before any test slot starts a task.
    registerTaskMetaTypes();
}

void TestTextSplitTask::cleanup()
{
    // Resets the driver after each test so that no state from one test's run reaches the next.
    m_jobs.reset();
}

StepRecorder *TestTextSplitTask::run(const CfgTextSplit &cfg, const QStringList &paths, bool stopFirst)
{
    auto *task = new TextSplitTask;
    task->config = cfg;
    // A stop flag set before the run makes the task stop before its first row;
    // stopBeforeTheFirstRow depends on this.
    if (stopFirst)
        task->stopFlag.set(1);
    return m_jobs.run(task, paths);
}

void TestTextSplitTask::failedRowsEndRed()
{
    QTemporaryDir dir;
    const QString good = dir.filePath(QStringLiteral("good.txt"));
    const QString broken = dir.filePath(QStringLiteral("broken.txt"));
    const QString other = dir.filePath(QStringLiteral("other.txt"));
    QVERIFY(writeFile(good, encoded(chineseSimplified(), "GBK")));
    const QByteArray utf8 = encoded(chineseSimplified(), "UTF-8");
    // A 0xFF byte inside otherwise valid UTF-8 makes the decode fail, so this row is refused with
    // a message that names UTF-8.
    QVERIFY(writeFile(broken, utf8.left(30) + "\xFF" + utf8.mid(30)));
    QVERIFY(writeFile(other, encoded(french(), "ISO-8859-1")));

    CfgTextSplit cfg;
    cfg.Path = dir.filePath(QStringLiteral("out"));
    cfg.SplitWay = 3;
    cfg.PartLine = 2;
    // Four rows, in this order: good GBK, a missing file, broken UTF-8 and Latin-1. Rows 1 and 2
    // (counting from 0) fail, so the end step reports 2 failed files.
    const StepRecorder *rec = run(cfg, {good, dir.filePath(QStringLiteral("missing.txt")), broken, other});
    QVERIFY(rec->ended());

    // The start and end codes frame one 10011/10012 pair per row, and failed rows get their pair
    // too.
    QCOMPARE(rec->codes(),
             (QList<int>{10001, 10011, 10012, 10011, 10012, 10011, 10012, 10011, 10012, 10002}));
    const QList<RecordedStep> ends = rec->rowEnds();
    QCOMPARE(ends.at(0).result, 0);
    QCOMPARE(ends.at(1).result, -1);
    QVERIFY2(ends.at(1).message.startsWith(QStringLiteral("无法打开文件")), qPrintable(ends.at(1).message));
    QCOMPARE(ends.at(2).result, -1);
    QVERIFY2(ends.at(2).message.contains(QStringLiteral("UTF-8")), qPrintable(ends.at(2).message));
    // Each row starts again from success.
    QCOMPARE(ends.at(3).result, 0);
    QCOMPARE(ends.at(3).message, QString());
    // The row recorded with each row end matches the driver's own row at the same index.
    QCOMPARE(ends.at(3).row, m_jobs.row(3));

    const RecordedStep end = rec->steps.last();
    // A single failed row is enough to make the end step's result -1, even though two rows
    // succeeded.
    QCOMPARE(end.result, -1);
    QCOMPARE(end.message, QStringLiteral("完成，有2个文件失败。"));
    // Only the two sources that split left parts, two each, named by source and number. The failed
    // rows wrote nothing.
    QCOMPARE(filesIn(cfg.Path), (QStringList{"good.01.txt", "good.02.txt", "other.01.txt", "other.02.txt"}));
}

void TestTextSplitTask::oneFailureNamesItsCause()
{
    QTemporaryDir dir;
    const QString good = dir.filePath(QStringLiteral("good.txt"));
    QVERIFY(writeFile(good, encoded(english(), "UTF-8")));
    CfgTextSplit cfg;
    cfg.Path = dir.filePath(QStringLiteral("out"));
    cfg.SplitWay = 1;
    cfg.PartNum = 2;
    // The missing file comes first. Its failure is counted, and the good row after it still
    // splits.
    const StepRecorder *rec = run(cfg, {dir.filePath(QStringLiteral("gone.txt")), good});
    QVERIFY(rec->ended());
    // The row names the cause; the end counts the files that failed.
    QVERIFY2(rec->rowEnds().at(0).message.contains(QStringLiteral("gone.txt（文件或文件夹不存在）")),
             qPrintable(rec->rowEnds().at(0).message));
    const RecordedStep end = rec->steps.last();
    QCOMPARE(end.result, -1);
    QCOMPARE(end.message, QStringLiteral("完成，有1个文件失败。"));
}

void TestTextSplitTask::allRowsSplit()
{
    QTemporaryDir dir;
    const QString a = dir.filePath(QStringLiteral("a.txt"));
    const QString b = dir.filePath(QStringLiteral("b.txt"));
    // The empty b.txt is the edge case here. The splitter alone gives 1 for an empty source (see
    // emptySourceWritesNothing), yet every step, that row included, reports 0.
    QVERIFY(writeFile(a, encoded(chineseTraditional(), "Big5")));
    QVERIFY(writeFile(b, QByteArray()));
    CfgTextSplit cfg;
    cfg.Path = dir.filePath(QStringLiteral("out"));
    cfg.SplitWay = 4;
    cfg.SeparateString = QStringLiteral("。");
    cfg.SeparateStringPlace = 0;
    const StepRecorder *rec = run(cfg, {a, b});
    QVERIFY(rec->ended());
    for (const RecordedStep &s : rec->steps)
        QCOMPARE(s.result, 0);
    // A run with no failure ends with an empty message.
    QCOMPARE(rec->steps.last().message, QString());
    // An empty source has nothing to split and writes nothing.
    QVERIFY(!filesIn(cfg.Path).isEmpty());
    for (const QString &name : filesIn(cfg.Path))
        QVERIFY(name.startsWith(QLatin1String("a.")));
}

void TestTextSplitTask::optionsRefusedOnEveryRow()
{
    QTemporaryDir dir;
    const QString a = dir.filePath(QStringLiteral("a.txt"));
    const QString b = dir.filePath(QStringLiteral("b.txt"));
    QVERIFY(writeFile(a, "a\nb\n"));
    QVERIFY(writeFile(b, "c\nd\n"));
    CfgTextSplit cfg;
    cfg.Path = dir.filePath(QStringLiteral("out"));
    cfg.SplitWay = 4;
    // SeparateString keeps its default, and checkOptions refuses it. The refusal repeats on each
    // row rather than stopping the job.
    const StepRecorder *rec = run(cfg, {a, b});
    QVERIFY(rec->ended());
    for (const RecordedStep &s : rec->rowEnds()) {
        QCOMPARE(s.result, -1);
        QCOMPARE(s.message, QStringLiteral("分割字符串不能为空。"));
    }
    QVERIFY(filesIn(cfg.Path).isEmpty());
}

void TestTextSplitTask::stopBeforeTheFirstRow()
{
    QTemporaryDir dir;
    const QString a = dir.filePath(QStringLiteral("a.txt"));
    QVERIFY(writeFile(a, "a\nb\n"));
    CfgTextSplit cfg;
    cfg.Path = dir.filePath(QStringLiteral("out"));
    const StepRecorder *rec = run(cfg, {a}, true);
    QVERIFY(rec->ended());
    // Only the start and end steps appear: no row pair and no parts.
    QCOMPARE(rec->codes(), (QList<int>{10001, 10002}));
    QVERIFY(filesIn(cfg.Path).isEmpty());
}

void TestTextSplitTask::noRows()
{
    // With no rows the default options are never checked, and the end step still reports 0.
    const StepRecorder *rec = run(CfgTextSplit(), {});
    QVERIFY(rec->ended());
    QCOMPARE(rec->codes(), (QList<int>{10001, 10002}));
    QCOMPARE(rec->steps.last().result, 0);
}

QTEST_MAIN(TestTextSplitTask)
#include "tst_textsplittask.moc"
