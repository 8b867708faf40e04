// The text split job over its rows: steps, each row's outcome, the end
// step's outcome, and the stop flag.

#include "support/steprecorder.h"
#include "task/taskmetatypes.h"
#include "texttestutil.h"
#include "tools/text/textsplittask.h"
#include "ui/filetreeitem.h"

#include <QTemporaryDir>
#include <QTest>

using namespace texttest;

namespace {

QList<QTreeWidgetItem *> rowsFor(const QStringList &paths)
{
    QList<QTreeWidgetItem *> rows;
    for (const QString &p : paths) {
        auto *row = new FileTreeItem;
        row->setFile(p);
        rows << row;
    }
    return rows;
}

} // namespace

class TestTextSplitTask : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void failedRowsEndRed();
    void oneFailureNamesItsCause();
    void allRowsSplit();
    void optionsRefusedOnEveryRow();
    void stopBeforeTheFirstRow();
    void noRows();

private:
    struct Result
    {
        StepRecorder recorder;
        QList<QTreeWidgetItem *> rows;
        ~Result() { qDeleteAll(rows); }
    };
    void run(Result &r, const CfgTextSplit &cfg, const QStringList &paths, bool stopFirst = false);
};

void TestTextSplitTask::initTestCase()
{
    registerTaskMetaTypes();
}

void TestTextSplitTask::run(Result &r, const CfgTextSplit &cfg, const QStringList &paths, bool stopFirst)
{
    auto *task = new TextSplitTask;
    task->config = cfg;
    r.rows = rowsFor(paths);
    task->setTaskItems(r.rows);
    if (stopFirst)
        task->stopFlag.set(1);
    QVERIFY(r.recorder.runToEnd(task));
}

void TestTextSplitTask::failedRowsEndRed()
{
    QTemporaryDir dir;
    const QString good = dir.filePath(QStringLiteral("good.txt"));
    const QString broken = dir.filePath(QStringLiteral("broken.txt"));
    const QString other = dir.filePath(QStringLiteral("other.txt"));
    QVERIFY(writeFile(good, encoded(chineseSimplified(), "GBK")));
    const QByteArray utf8 = encoded(chineseSimplified(), "UTF-8");
    QVERIFY(writeFile(broken, utf8.left(30) + "\xFF" + utf8.mid(30)));
    QVERIFY(writeFile(other, encoded(french(), "ISO-8859-1")));

    CfgTextSplit cfg;
    cfg.Path = dir.filePath(QStringLiteral("out"));
    cfg.SplitWay = 3;
    cfg.PartLine = 2;
    Result r;
    run(r, cfg, {good, dir.filePath(QStringLiteral("missing.txt")), broken, other});

    QCOMPARE(r.recorder.codes(),
             (QList<int>{10001, 10011, 10012, 10011, 10012, 10011, 10012, 10011, 10012, 10002}));
    const QList<RecordedStep> ends = r.recorder.rowEnds();
    QCOMPARE(ends.at(0).result, 0);
    QCOMPARE(ends.at(1).result, -1);
    QVERIFY2(ends.at(1).message.startsWith(QStringLiteral("无法打开文件")), qPrintable(ends.at(1).message));
    QCOMPARE(ends.at(2).result, -1);
    QVERIFY2(ends.at(2).message.contains(QStringLiteral("UTF-8")), qPrintable(ends.at(2).message));
    // Each row starts again from success.
    QCOMPARE(ends.at(3).result, 0);
    QCOMPARE(ends.at(3).message, QString());
    QCOMPARE(ends.at(3).row, r.rows.at(3));

    const RecordedStep end = r.recorder.steps.last();
    QCOMPARE(end.result, -1);
    QCOMPARE(end.message, QStringLiteral("2个文件没有分割，原因见列表中的红色状态。"));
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
    Result r;
    run(r, cfg, {dir.filePath(QStringLiteral("gone.txt")), good});
    const RecordedStep end = r.recorder.steps.last();
    QCOMPARE(end.result, -1);
    QCOMPARE(end.message, r.recorder.rowEnds().at(0).message);
}

void TestTextSplitTask::allRowsSplit()
{
    QTemporaryDir dir;
    const QString a = dir.filePath(QStringLiteral("a.txt"));
    const QString b = dir.filePath(QStringLiteral("b.txt"));
    QVERIFY(writeFile(a, encoded(chineseTraditional(), "Big5")));
    QVERIFY(writeFile(b, QByteArray()));
    CfgTextSplit cfg;
    cfg.Path = dir.filePath(QStringLiteral("out"));
    cfg.SplitWay = 4;
    cfg.SeparateString = QStringLiteral("。");
    cfg.SeparateStringPlace = 0;
    Result r;
    run(r, cfg, {a, b});
    for (const RecordedStep &s : r.recorder.steps)
        QCOMPARE(s.result, 0);
    QCOMPARE(r.recorder.steps.last().message, QString());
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
    Result r;
    run(r, cfg, {a, b});
    for (const RecordedStep &s : r.recorder.rowEnds()) {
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
    Result r;
    run(r, cfg, {a}, true);
    QCOMPARE(r.recorder.codes(), (QList<int>{10001, 10002}));
    QVERIFY(filesIn(cfg.Path).isEmpty());
}

void TestTextSplitTask::noRows()
{
    Result r;
    run(r, CfgTextSplit(), {});
    QCOMPARE(r.recorder.codes(), (QList<int>{10001, 10002}));
    QCOMPARE(r.recorder.steps.last().result, 0);
}

QTEST_MAIN(TestTextSplitTask)
#include "tst_textsplittask.moc"
