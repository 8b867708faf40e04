// The Excel join job against the installed office: the three ways with
// their counters, gaps and first-row rule, the order and names of joined
// sheets, sources closed once joined, and failures that never pass for
// success nor cost the user a file.

#include "exceltestutil.h"
#include "office/comapartmentguard.h"
#include "support/jobdriver.h"
#include "support/testfiles.h"
#include "task/taskmetatypes.h"
#include "tools/excel/exceljointask.h"
#include "tools/excel/exceljoinworker.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QtTest>

using namespace exceltest;

namespace {

QList<QStringList> blank(int rows, int columns)
{
    QList<QStringList> list;
    for (int r = 0; r < rows; ++r) {
        QStringList row;
        for (int c = 0; c < columns; ++c)
            row << QString();
        list.append(row);
    }
    return list;
}

} // namespace

class TestExcelJoinTask : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();

    void downwardsWithGapsAndHeads();
    void sideBySideFromRowOne();
    void bySheetsInSourceOrderTwoJobsAtOnce();
    void sourcesClosedOnceJoined();
    void nothingJoined_data();
    void nothingJoined();
    void badSourcesEndTheirRowsRed();
    void stopKeepsWhatWasJoined();
    void refusedOutputs_data();
    void refusedOutputs();
    void unsavableOutputKeepsTheOldFile_data();
    void unsavableOutputKeepsTheOldFile();

private:
    QString path(const QString &name) const { return m_dir.filePath(name); }
    StepRecorder *run(ExcelJoinTask *task, const CfgExcelJoin &cfg, const QStringList &files);
    CfgExcelJoin way(int joinWay, const QString &output) const;

    QTemporaryDir m_dir;
    JobDriver m_jobs;
    WorkbookProbe m_probe;
    QString m_defaultSheet;
};

void TestExcelJoinTask::initTestCase()
{
    registerTaskMetaTypes();
    QVERIFY(m_dir.isValid());
    QString error;
    QVERIFY2(m_probe.start(&error), qPrintable(error));
    m_defaultSheet = m_probe.newWorkbookSheetName();
    QVERIFY(!m_defaultSheet.isEmpty());

    // Downwards: 10, 5 and 8 used rows of two columns, over two files.
    QVERIFY(m_probe.makeWorkbook(path("rows1.xlsx"), {{"A", grid("a", 1, 10, 2)}}));
    QVERIFY(m_probe.makeWorkbook(path("rows2.xlsx"), {{"B", grid("b", 1, 5, 2)}, {"C", grid("c", 1, 8, 2)}}));
    // Side by side: a block at A1 and one whose used range starts at C4.
    QVERIFY(m_probe.makeWorkbook(path("side1.xlsx"), {{"P", grid("p", 1, 3, 2)}}));
    QVERIFY(m_probe.makeWorkbook(path("side2.xlsx"), {{"Q", grid("q", 1, 2, 2), 4, 3}}));
    // By sheets; c.xlsx has a sheet of the name a new workbook's sheet has.
    QVERIFY(m_probe.makeWorkbook(path("a.xlsx"), {{"Alpha", grid("al", 1, 2, 1)}, {"Beta", grid("be", 1, 1, 2)}}));
    QVERIFY(m_probe.makeWorkbook(path("b.xlsx"), {{"Gamma", grid("ga", 1, 3, 1)}}));
    QVERIFY(m_probe.makeWorkbook(path("c.xlsx"), {{m_defaultSheet, grid("de", 1, 1, 1)}}));
    QVERIFY(writeBytes(path("garbage.xlsx"), "not a workbook at all"));
}

void TestExcelJoinTask::cleanupTestCase()
{
    m_probe.stop();
    QCOMPARE(officeChildren(), QList<qint64>());
    QCOMPARE(leftovers(m_dir.path()), QStringList());
}

void TestExcelJoinTask::cleanup()
{
    m_jobs.reset();
}

CfgExcelJoin TestExcelJoinTask::way(int joinWay, const QString &output) const
{
    CfgExcelJoin cfg;
    cfg.JoinWay = joinWay;
    cfg.EntireFile = output;
    return cfg;
}

StepRecorder *TestExcelJoinTask::run(ExcelJoinTask *task, const CfgExcelJoin &cfg, const QStringList &files)
{
    task->cfg = cfg;
    return m_jobs.run(task, files);
}

void TestExcelJoinTask::downwardsWithGapsAndHeads()
{
    CfgExcelJoin cfg = way(2, path("down.xlsx"));
    cfg.DeleteHead = true;
    cfg.AddEmptyLine = true;
    cfg.EmptyLineNum = 2;
    LogCapture log;
    const StepRecorder *rec = run(new ExcelJoinTask, cfg, {path("rows1.xlsx"), path("rows2.xlsx")});
    QVERIFY(rec->ended());
    QCOMPARE(rec->codes(), (QList<int>{10001, 10011, 10012, 10011, 10012, 10002}));
    for (const RecordedStep &s : rec->steps)
        QVERIFY2(s.result == 0, qPrintable(s.message));

    const QList<SheetContent> out = m_probe.read(path("down.xlsx"));
    QCOMPARE(out.size(), 1);
    QCOMPARE(out[0].top, 1);
    QCOMPARE(out[0].left, 1);
    // Rows 1-10, 13-16, 19-25: the first sheet keeps its head, every later
    // one, also the later sheet of the same file, loses it.
    const QList<QStringList> expected =
        grid("a", 1, 10, 2) + blank(2, 2) + grid("b", 2, 5, 2) + blank(2, 2) + grid("c", 2, 8, 2);
    QCOMPARE(out[0].rows, expected);

    const QStringList lines = log.lines();
    QCOMPARE(lines.filter(QStringLiteral("启动excel进程。")).size(), 1);
    QCOMPARE(lines.filter(QStringLiteral("开始按行合并文件。")).size(), 2);
    QCOMPARE(lines.filter(QStringLiteral("开始合并页的行数据：")).size(), 3);
    QVERIFY(log.indexOf(QStringLiteral("生成合并后的文件：")) < log.indexOf(QStringLiteral("停止excel进程。")));
    QCOMPARE(lines.filter(QStringLiteral("停止excel进程。")).size(), 1);
}

void TestExcelJoinTask::sideBySideFromRowOne()
{
    CfgExcelJoin cfg = way(3, path("side.xlsx"));
    cfg.AddEmptyColumn = true;
    cfg.EmptyColumnNum = 1;
    cfg.DeleteHead = true; // no first-row rule side by side
    const StepRecorder *rec = run(new ExcelJoinTask, cfg, {path("side1.xlsx"), path("side2.xlsx")});
    QVERIFY(rec->ended());
    QCOMPARE(rec->steps.last().result, 0);

    const QList<SheetContent> out = m_probe.read(path("side.xlsx"));
    QCOMPARE(out.size(), 1);
    // P in A:B, one empty column, Q from row 1 of column D.
    QCOMPARE(out[0].rows, (QList<QStringList>{{"pr1c1", "pr1c2", "", "qr1c1", "qr1c2"},
                                              {"pr2c1", "pr2c2", "", "qr2c1", "qr2c2"},
                                              {"pr3c1", "pr3c2", "", "", ""}}));
}

void TestExcelJoinTask::bySheetsInSourceOrderTwoJobsAtOnce()
{
    // Two joins at once, each in its own instance; what either copies never
    // passes through a clipboard that the other, or anything else, writes.
    auto *one = new ExcelJoinTask;
    one->cfg = way(1, path("sheets1.xlsx"));
    auto *two = new ExcelJoinTask;
    two->cfg = way(1, path("sheets2.xlsx"));
    QGuiApplication::clipboard()->setText(QStringLiteral("something else"));
    JobDriver otherJobs;
    StepRecorder *first = m_jobs.start(one, {path("a.xlsx"), path("b.xlsx"), path("c.xlsx")});
    StepRecorder *second = otherJobs.start(two, {path("b.xlsx"), path("a.xlsx")});
    QVERIFY(first->waitForEnd());
    QVERIFY(second->waitForEnd());
    for (const StepRecorder *rec : {first, second}) {
        for (const RecordedStep &s : rec->steps)
            QVERIFY2(s.result == 0, qPrintable(s.message));
    }
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("something else"));

    const QList<SheetContent> out1 = m_probe.read(path("sheets1.xlsx"));
    QStringList names;
    for (const SheetContent &s : out1)
        names << s.name;
    // Source order; the spare sheet gone; the sheet named like it kept its name.
    QCOMPARE(names, (QStringList{"Alpha", "Beta", "Gamma", m_defaultSheet}));
    QCOMPARE(out1[0].rows, grid("al", 1, 2, 1));
    QCOMPARE(out1[1].rows, grid("be", 1, 1, 2));
    QCOMPARE(out1[2].rows, grid("ga", 1, 3, 1));
    QCOMPARE(out1[3].rows, grid("de", 1, 1, 1));

    const QList<SheetContent> out2 = m_probe.read(path("sheets2.xlsx"));
    names.clear();
    for (const SheetContent &s : out2)
        names << s.name;
    QCOMPARE(names, (QStringList{"Gamma", "Alpha", "Beta"}));
    QCOMPARE(out2[1].rows, grid("al", 1, 2, 1));
}

void TestExcelJoinTask::sourcesClosedOnceJoined()
{
    ComApartmentGuard guard;
    ExcelJoinWorker worker;
    worker.section = way(2, path("closed.xlsx"));
    worker.section.DeleteHead = true;
    QCOMPARE(worker.start(), 0);
    QCOMPARE(worker.workbooks.count(), 1);
    // The first sheet keeps its head; a one-row later sheet then copies
    // nothing, and a block starting at C4 lands in column A.
    QCOMPARE(worker.joinByRow(path("rows1.xlsx")), 0);
    QCOMPARE(worker.workbooks.count(), 1);
    QCOMPARE(worker.joinByRow(path("a.xlsx")), 0);
    QCOMPARE(worker.joinByRow(path("side2.xlsx")), 0);
    QCOMPARE(worker.workbooks.count(), 1);
    QCOMPARE(worker.destRow, 10 + 1 + 0 + 1 + 1);
    QCOMPARE(worker.sheetCounter, 5);
    // A gap needs both its check and a number above 0.
    worker.section.DeleteHead = false;
    worker.section.AddEmptyLine = true;
    worker.section.EmptyLineNum = 0;
    QCOMPARE(worker.joinByRow(path("b.xlsx")), 0);
    QCOMPARE(worker.destRow, 13 + 3);
    worker.section.AddEmptyLine = false;
    worker.section.EmptyLineNum = 5;
    QCOMPARE(worker.joinByRow(path("b.xlsx")), 0);
    QCOMPARE(worker.destRow, 16 + 3);
    QCOMPARE(worker.joinByRow(path("missing.xlsx")), -1);
    QVERIFY(worker.failure.startsWith(QStringLiteral("打开源文件失败：")));
    QCOMPARE(worker.workbooks.count(), 1);
    worker.failure.clear();
    worker.finish();
    QVERIFY(worker.failure.isEmpty());
    QVERIFY(worker.application.isNull());

    const QList<SheetContent> out = m_probe.read(path("closed.xlsx"));
    QCOMPARE(out.size(), 1);
    const QList<QStringList> expected = grid("a", 1, 10, 2) + QList<QStringList>{{"alr2c1", ""}, {"qr2c1", "qr2c2"}}
                                        + QList<QStringList>{{"gar1c1", ""}, {"gar2c1", ""}, {"gar3c1", ""}}
                                        + QList<QStringList>{{"gar1c1", ""}, {"gar2c1", ""}, {"gar3c1", ""}};
    QCOMPARE(out[0].rows, expected);
}

void TestExcelJoinTask::nothingJoined_data()
{
    QTest::addColumn<int>("joinWay");
    QTest::addColumn<bool>("stopFirst");
    QTest::newRow("stop before the first row") << 1 << true;
    QTest::newRow("no such way") << 4 << false;
}

void TestExcelJoinTask::nothingJoined()
{
    QFETCH(int, joinWay);
    QFETCH(bool, stopFirst);
    const QString output = path(QStringLiteral("nothing%1.xlsx").arg(joinWay));
    auto *task = new ExcelJoinTask;
    if (stopFirst)
        task->stopFlag.set(1);
    const StepRecorder *rec = run(task, way(joinWay, output), {path("a.xlsx"), path("b.xlsx")});
    QVERIFY(rec->ended());
    QCOMPARE(rec->codes(), stopFirst ? (QList<int>{10001, 10002})
                                             : (QList<int>{10001, 10011, 10012, 10011, 10012, 10002}));
    QCOMPARE(rec->steps.last().result, 0);
    // A new workbook with one empty sheet, under its own name.
    const QList<SheetContent> out = m_probe.read(output);
    QCOMPARE(out.size(), 1);
    QCOMPARE(out[0].name, m_defaultSheet);
    QCOMPARE(out[0].rows, blank(1, 1));
}

void TestExcelJoinTask::badSourcesEndTheirRowsRed()
{
    const StepRecorder *rec = run(new ExcelJoinTask, way(1, path("bad.xlsx")),
                                  {path("a.xlsx"), path("missing.xlsx"), path("garbage.xlsx"), path("b.xlsx")});
    QVERIFY(rec->ended());
    const QList<RecordedStep> ends = rec->rowEnds();
    QCOMPARE(ends.size(), 4);
    QCOMPARE(ends[0].result, 0);
    QCOMPARE(ends[1].result, -1);
    QCOMPARE(ends[1].message, QStringLiteral("打开源文件失败：%1").arg(path("missing.xlsx")));
    QCOMPARE(ends[2].result, -1);
    QCOMPARE(ends[2].message, QStringLiteral("打开源文件失败：%1").arg(path("garbage.xlsx")));
    // Each row starts again from success.
    QCOMPARE(ends[3].result, 0);
    QVERIFY(ends[3].message.isEmpty());
    QCOMPARE(rec->steps.last().result, -1);
    QCOMPARE(rec->steps.last().message, QStringLiteral("完成，有2个文件失败。"));

    QStringList names;
    for (const SheetContent &s : m_probe.read(path("bad.xlsx")))
        names << s.name;
    QCOMPARE(names, (QStringList{"Alpha", "Beta", "Gamma"}));
}

void TestExcelJoinTask::stopKeepsWhatWasJoined()
{
    // A stop asked for once the second source has been joined.
    auto *task = new ExcelJoinTask;
    stopAtStep(task, StepItemEnd, 2);
    const StepRecorder *rec = run(task, way(2, path("stopped.xlsx")),
                                  {path("rows1.xlsx"), path("rows2.xlsx"), path("b.xlsx"), path("a.xlsx")});
    QVERIFY(rec->ended());
    // The second file is joined to its end, the third never starts.
    QCOMPARE(rec->rowEnds().size(), 2);
    const QList<SheetContent> out = m_probe.read(path("stopped.xlsx"));
    QCOMPARE(out.size(), 1);
    QCOMPARE(out[0].rows, grid("a", 1, 10, 2) + grid("b", 1, 5, 2) + grid("c", 1, 8, 2));
}

void TestExcelJoinTask::refusedOutputs_data()
{
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("message");
    QTest::newRow("no output") << QStringLiteral("  ") << QStringLiteral("没有选择合并后的新文件。");
    QTest::newRow("a source") << path("a.xlsx")
                              << QStringLiteral("合并后的文件不能是要合并的文件之一：%1").arg(path("a.xlsx"));
    QTest::newRow("a source through a link") << path("link.xlsx")
                                             << QStringLiteral("合并后的文件不能是要合并的文件之一：%1").arg(path("link.xlsx"));
    QTest::newRow("a missing folder") << path("nowhere/out.xlsx")
                                      << QStringLiteral("合并后的文件所在的目录不存在：%1").arg(path("nowhere/out.xlsx"));
    // Told before the work, not after every source was joined.
    QTest::newRow("a read-only earlier output")
        << path("readonly.xlsx") << QStringLiteral("保存合并后的文件失败：%1（文件只读，不能替换）").arg(path("readonly.xlsx"));
}

void TestExcelJoinTask::refusedOutputs()
{
    QFETCH(QString, output);
    QFETCH(QString, message);
    QFile::link(path("b.xlsx"), path("link.xlsx"));
    if (!QFile::exists(path("readonly.xlsx"))) {
        QVERIFY(writeBytes(path("readonly.xlsx"), "earlier"));
        QVERIFY(QFile::setPermissions(path("readonly.xlsx"), QFileDevice::ReadOwner | QFileDevice::ReadGroup));
    }
    const QByteArray before = fileDigest(path("a.xlsx"));
    LogCapture log;
    const StepRecorder *rec = run(new ExcelJoinTask, way(2, output), {path("a.xlsx"), path("b.xlsx")});
    QVERIFY(rec->ended());
    QCOMPARE(rec->codes(), (QList<int>{10001, 10002}));
    QCOMPARE(rec->steps.last().result, -1);
    QCOMPARE(rec->steps.last().message, message);
    // Refused before any office starts; the sources stay as they were.
    QCOMPARE(log.indexOf(QStringLiteral("启动excel进程。")), -1);
    QCOMPARE(fileDigest(path("a.xlsx")), before);
    QVERIFY(QFileInfo(path("link.xlsx")).isSymLink());
    QCOMPARE(fileBytes(path("readonly.xlsx")), QByteArray("earlier"));
}

void TestExcelJoinTask::unsavableOutputKeepsTheOldFile_data()
{
    QTest::addColumn<QString>("output");
    QTest::addColumn<QStringList>("sources");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<bool>("folderGoes");

    // The office has no workbook format for .txt.
    QTest::newRow("no workbook format") << "old.txt" << QStringList{"a.xlsx", "garbage.xlsx", "b.xlsx"}
                                        << "不能保存为.txt格式，这种格式存不下整个工作簿" << false;
    // A cell beyond the old binary format's last row would be cut off.
    QTest::newRow("beyond .xls") << "old.xls" << QStringList{"far.fods"} << "表格超出了.xls格式的65536行或256列" << false;
    // The output's folder is taken away while the sources are joined.
    QTest::newRow("folder gone at the save") << "gone/old.xlsx" << QStringList{"rows1.xlsx", "rows2.xlsx"}
                                             << "不存在" << true;
}

void TestExcelJoinTask::unsavableOutputKeepsTheOldFile()
{
    QFETCH(QString, output);
    QFETCH(QStringList, sources);
    QFETCH(QString, reason);
    QFETCH(bool, folderGoes);

    if (!QFile::exists(path("far.fods")))
        QVERIFY(writeFlatWorkbook(path("far.fods"), {SheetFixture{QStringLiteral("Far"), {{QStringLiteral("far")}}, 65537, 1}}));
    QVERIFY(QDir().mkpath(QFileInfo(path(output)).path()));
    QVERIFY(writeBytes(path(output), "keep me"));
    QStringList files;
    for (const QString &source : sources)
        files << path(source);
    auto *task = new ExcelJoinTask;
    if (folderGoes) {
        const QString folder = QFileInfo(path(output)).path();
        QObject::connect(task, &TaskObject::taskStep, task, [folder](TaskObject &step) {
            if (step.stepCode == StepItemEnd)
                QDir(folder).removeRecursively();
        }, Qt::DirectConnection);
    }
    LogCapture log;
    const StepRecorder *rec = run(task, way(1, path(output)), files);
    QVERIFY(rec->ended());
    QCOMPARE(rec->steps.last().result, -1);
    // The window shows why, not only the path.
    const QString saveFailed = rec->steps.last().message;
    QVERIFY2(saveFailed.startsWith(QStringLiteral("保存合并后的文件失败：%1（").arg(path(output))) && saveFailed.contains(reason),
             qPrintable(saveFailed));
    // Every row ends failed: a source that could not be joined with its own
    // reason, every other with the save's, though it was joined first.
    QMap<QTreeWidgetItem *, RecordedStep> lastEnd;
    for (const RecordedStep &end : rec->rowEnds())
        lastEnd.insert(end.row, end);
    QCOMPARE(lastEnd.size(), sources.size());
    for (const RecordedStep &end : lastEnd) {
        QCOMPARE(end.result, -1);
        if (!end.message.contains(QStringLiteral("garbage.xlsx")))
            QCOMPARE(end.message, saveFailed);
    }
    if (folderGoes)
        QVERIFY(!QFileInfo::exists(path(output)));
    else
        QCOMPARE(fileBytes(path(output)), QByteArray("keep me"));
    QCOMPARE(leftovers(m_dir.path()), QStringList());
    QCOMPARE(log.indexOf(QStringLiteral("生成合并后的文件：")), -1);
    QCOMPARE(log.lines().filter(QStringLiteral("停止excel进程。")).size(), 1);
}

QTEST_MAIN(TestExcelJoinTask)
#include "tst_exceljointask.moc"
