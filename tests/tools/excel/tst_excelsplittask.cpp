// The Excel split job against the installed office: part names and cells
// of every way, numbers counted across the sheets of a source, sources and
// parts closed once done, and failures that end their row red without
// costing the user a file.

#include "exceltestutil.h"
#include "office/comapartmentguard.h"
#include "support/jobdriver.h"
#include "support/smalldisk.h"
#include "support/testfiles.h"
#include "task/taskmetatypes.h"
#include "tools/excel/excelsplittask.h"
#include "tools/excel/excelsplitworker.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace exceltest;

namespace {

// X a value, e an empty cell.
QStringList pattern(const QString &prefix, const QString &cells)
{
    QStringList list;
    // Cell i gets the prefix followed by its 1-based position, or stays empty. For example, "XeX"
    // with the prefix "c" gives c1, an empty cell and c3.
    for (int i = 0; i < cells.size(); ++i)
        list << (cells.at(i) == QLatin1Char('X') ? prefix + QString::number(i + 1) : QString());
    return list;
}

} // namespace

// initTestCase runs one split over both fixture books with every way enabled. The data-driven and
// listing slots then read its out folder, its recorded steps and its log. The later slots each
// build their own folder, and some drive ExcelSplitWorker directly.
class TestExcelSplitTask : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void partsOfEveryWay_data();
    void partsOfEveryWay();
    void noOtherParts();
    void stepsAndLog();
    void sourceAndPartsClosedOnceDone();
    void groupsKeepTheirSheetNames();
    void failingRowsEndRed();
    void failedSaveLeavesNoOfficeFileAndItsNumber();
    void failedPartLeavesLaterNumbers_data();
    void failedPartLeavesLaterNumbers();
    void sameNamedSourcesKeepTheFirstParts();
    void refusedFolders_data();
    void refusedFolders();

private:
    QString path(const QString &name) const { return m_dir.filePath(name); }
    // With stopFirst set, the task's stop flag is raised before it runs, as refusedFolders needs
    // for its last row.
    StepRecorder *runJob(JobDriver &jobs, const CfgExcelSplit &cfg, const QStringList &files, bool stopFirst = false);

    QTemporaryDir m_dir;
    WorkbookProbe m_probe;
    // The main job's driver, its steps and its captured log are kept as members so that slots
    // running after initTestCase can check them.
    JobDriver m_main;
    const StepRecorder *m_mainSteps = nullptr;
    QStringList m_log;
};

void TestExcelSplitTask::initTestCase()
{
    // The task meta types must be registered before any job is run through a JobDriver.
    registerTaskMetaTypes();
    QVERIFY(m_dir.isValid());
    QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("in")));
    QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("out")));
    QString error;
    QVERIFY2(m_probe.start(&error), qPrintable(error));

    // book: used rows 1-7 on S1, 2 rows on S2, one on S3.
    QVERIFY(m_probe.makeWorkbook(path("in/book.xlsx"), {{"S1", grid("s1", 1, 7, 2)},
                                                        {"S2", grid("s2", 1, 2, 2)},
                                                        {"S3", grid("s3", 1, 1, 1)}}));
    // gaps: runs of empty rows (G1, G2) and of empty columns (C1); C1's
    // used range starts at B2.
    QVERIFY(m_probe.makeWorkbook(path("in/gaps.xlsx"), {{"G1", column(pattern("g", "XXeXeeX"))},
                                                        {"G2", column(pattern("h", "XeeeX"))},
                                                        {"C1", {pattern("c", "XeXXeeX")}, 2, 2}}));

    // One job over both books, every way enabled: each way of each source
    // numbers its parts from 01 across the source's sheets.
    CfgExcelSplit cfg;
    // Every way runs at once: sheets in groups of 2, rows by 3, cuts at 2 empty rows, columns by 3
    // and cuts at 2 empty columns. Each way numbers its parts on its own across a source's sheets.
    cfg.Path = path("out");
    cfg.SplitBySheet = true;
    cfg.SheetNum = 2;
    cfg.SplitByLine = true;
    cfg.LineNum = 3;
    cfg.SplitByEmptyLine = true;
    cfg.EmptyLineNum = 2;
    cfg.SplitByColumn = true;
    cfg.ColumnNum = 3;
    cfg.SplitByEmptyColumn = true;
    cfg.EmptyColumnNum = 2;
    // The capture is scoped to initTestCase, so m_log holds only the main job's log lines.
    LogCapture log;
    m_mainSteps = runJob(m_main, cfg, {path("in/book.xlsx"), path("in/gaps.xlsx")});
    QVERIFY(m_mainSteps->ended());
    m_log = log.lines();
}

void TestExcelSplitTask::cleanupTestCase()
{
    m_probe.stop();
    QCOMPARE(officeChildren(), QList<qint64>());
}

StepRecorder *TestExcelSplitTask::runJob(JobDriver &jobs, const CfgExcelSplit &cfg, const QStringList &files,
                                         bool stopFirst)
{
    // A fresh task is made for each run and handed to the driver along with the files.
    auto *task = new ExcelSplitTask;
    task->cfg = cfg;
    if (stopFirst)
        task->stopFlag.set(1);
    return jobs.run(task, files);
}

void TestExcelSplitTask::partsOfEveryWay_data()
{
    QTest::addColumn<QString>("part");
    QTest::addColumn<QStringList>("sheets");
    QTest::addColumn<QList<QStringList>>("cells"); // of the last sheet, from A1

    // A sheet list of just "Sheet1" stands for a part with one sheet of any name. partsOfEveryWay
    // then checks only the count.
    const QStringList one{QStringLiteral("Sheet1")};
    // Groups of two sheets, named after their last sheet.
    QTest::newRow("sheets 1") << "book.S2.xlsx" << QStringList{"S1", "S2"} << grid("s2", 1, 2, 2);
    QTest::newRow("sheets 2") << "book.S3.xlsx" << QStringList{"S3"} << grid("s3", 1, 1, 1);
    // Rows by 3: 1-3, 4-6, 7 of S1, then S2 goes on counting.
    QTest::newRow("rows 01") << "book.S1.行分割.01.xlsx" << one << grid("s1", 1, 3, 2);
    QTest::newRow("rows 02") << "book.S1.行分割.02.xlsx" << one << grid("s1", 4, 6, 2);
    QTest::newRow("rows 03") << "book.S1.行分割.03.xlsx" << one << grid("s1", 7, 7, 2);
    QTest::newRow("rows 04") << "book.S2.行分割.04.xlsx" << one << grid("s2", 1, 2, 2);
    QTest::newRow("rows 05") << "book.S3.行分割.05.xlsx" << one << grid("s3", 1, 1, 1);
    // No empty rows in book: one part per sheet.
    QTest::newRow("empty rows of book") << "book.S1.空行分割.01.xlsx" << one << grid("s1", 1, 7, 2);
    QTest::newRow("empty rows of book 3") << "book.S3.空行分割.03.xlsx" << one << grid("s3", 1, 1, 1);
    QTest::newRow("columns of book") << "book.S1.列分割.01.xlsx" << one << grid("s1", 1, 7, 2);
    QTest::newRow("empty columns of book") << "book.S2.空列分割.02.xlsx" << one << grid("s2", 1, 2, 2);
    // A single empty row stays inside its block; two cut.
    QTest::newRow("empty rows 01") << "gaps.G1.空行分割.01.xlsx" << one << column(pattern("g", "XXeX"));
    QTest::newRow("empty rows 02") << "gaps.G1.空行分割.02.xlsx" << one << column({"g7"});
    // A run longer than two is one separator.
    QTest::newRow("empty rows 03") << "gaps.G2.空行分割.03.xlsx" << one << column({"h1"});
    QTest::newRow("empty rows 04") << "gaps.G2.空行分割.04.xlsx" << one << column({"h5"});
    // C1 has one used row, so splitting it by empty rows gives that whole row as part 05.
    QTest::newRow("empty rows 05") << "gaps.C1.空行分割.05.xlsx" << one << QList<QStringList>{pattern("c", "XeXXeeX")};
    // C1's columns "XeXXeeX" cut only at the two empty columns 5-6. G1 and G2 take 01 and 02 here,
    // so C1's blocks are 03 and 04.
    QTest::newRow("empty columns 03") << "gaps.C1.空列分割.03.xlsx" << one << QList<QStringList>{pattern("c", "XeXX")};
    QTest::newRow("empty columns 04") << "gaps.C1.空列分割.04.xlsx" << one << QList<QStringList>{{"c7"}};
    // Columns by 3 from the used range's first column (B).
    QTest::newRow("columns 03") << "gaps.C1.列分割.03.xlsx" << one << QList<QStringList>{pattern("c", "XeX")};
    QTest::newRow("columns 04") << "gaps.C1.列分割.04.xlsx" << one << QList<QStringList>{{"c4"}};
    QTest::newRow("columns 05") << "gaps.C1.列分割.05.xlsx" << one << QList<QStringList>{{"c7"}};
}

void TestExcelSplitTask::partsOfEveryWay()
{
    QFETCH(QString, part);
    QFETCH(QStringList, sheets);
    QFETCH(QList<QStringList>, cells);
    // Every part's last sheet starts at A1, even C1's, whose source begins at B2.
    const QList<SheetContent> content = m_probe.read(path("out/" + part));
    QStringList names;
    for (const SheetContent &s : content)
        names << s.name;
    if (sheets.size() == 1 && sheets.first() == QStringLiteral("Sheet1"))
        QCOMPARE(names.size(), 1);
    else
        QCOMPARE(names, sheets);
    QCOMPARE(content.last().top, 1);
    QCOMPARE(content.last().left, 1);
    QCOMPARE(content.last().rows, cells);
}

void TestExcelSplitTask::noOtherParts()
{
    // Hidden files are listed too, so any hidden file left beside the parts breaks the comparison.
    QStringList parts = QDir(path("out")).entryList(QDir::Files | QDir::Hidden);
    // 16 parts of book and 22 of gaps make 38, which matches the count of "part written" log lines
    // in stepsAndLog.
    const QStringList expected{
        "book.S2.xlsx", "book.S3.xlsx",
        "book.S1.行分割.01.xlsx", "book.S1.行分割.02.xlsx", "book.S1.行分割.03.xlsx", "book.S2.行分割.04.xlsx",
        "book.S3.行分割.05.xlsx",
        "book.S1.空行分割.01.xlsx", "book.S2.空行分割.02.xlsx", "book.S3.空行分割.03.xlsx",
        "book.S1.列分割.01.xlsx", "book.S2.列分割.02.xlsx", "book.S3.列分割.03.xlsx",
        "book.S1.空列分割.01.xlsx", "book.S2.空列分割.02.xlsx", "book.S3.空列分割.03.xlsx",
        "gaps.G2.xlsx", "gaps.C1.xlsx",
        "gaps.G1.空行分割.01.xlsx", "gaps.G1.空行分割.02.xlsx", "gaps.G2.空行分割.03.xlsx", "gaps.G2.空行分割.04.xlsx",
        "gaps.C1.空行分割.05.xlsx",
        "gaps.G1.行分割.01.xlsx", "gaps.G1.行分割.02.xlsx", "gaps.G1.行分割.03.xlsx", "gaps.G2.行分割.04.xlsx",
        "gaps.G2.行分割.05.xlsx", "gaps.C1.行分割.06.xlsx",
        "gaps.G1.列分割.01.xlsx", "gaps.G2.列分割.02.xlsx", "gaps.C1.列分割.03.xlsx", "gaps.C1.列分割.04.xlsx",
        "gaps.C1.列分割.05.xlsx",
        "gaps.G1.空列分割.01.xlsx", "gaps.G2.空列分割.02.xlsx", "gaps.C1.空列分割.03.xlsx", "gaps.C1.空列分割.04.xlsx",
    };
    QStringList sorted = expected;
    sorted.sort();
    parts.sort();
    QCOMPARE(parts, sorted);
}

void TestExcelSplitTask::stepsAndLog()
{
    // The job start, a start/end pair for each of the two sources, then the job end.
    QCOMPARE(m_mainSteps->codes(), (QList<int>{10001, 10011, 10012, 10011, 10012, 10002}));
    for (const RecordedStep &s : m_mainSteps->steps)
        QVERIFY2(s.result == 0, qPrintable(s.message));
    // One instance per source, the ways in their fixed order.
    QCOMPARE(m_log.filter(QStringLiteral("启动excel进程。")).size(), 2);
    QCOMPARE(m_log.filter(QStringLiteral("停止excel进程。")).size(), 2);
    QCOMPARE(m_log.filter(QStringLiteral("打开源文件：")).size(), 2);
    QStringList ways;
    for (const QString &line : m_log) {
        if (line.startsWith(QStringLiteral("开始按")))
            ways << line;
    }
    const QStringList order{"开始按页分割文件。", "开始按行分割文件。", "开始按空行分割文件。", "开始按列分割文件。",
                            "开始按空列分割文件。"};
    QCOMPARE(ways, order + order);
    // One "part written" line for each of the 38 files listed in noOtherParts.
    QCOMPARE(m_log.filter(QStringLiteral("生成分割文件：")).size(), 38);
}

void TestExcelSplitTask::sourceAndPartsClosedOnceDone()
{
    QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("closed")));
    // The guard stays alive from the worker's start until it stops, so all of the worker's office
    // calls run within it.
    ComApartmentGuard guard;
    ExcelSplitWorker worker;
    worker.section.File = path("in/book.xlsx");
    worker.section.Path = path("closed");
    worker.section.LineNum = 5;
    worker.section.SheetNum = 0;
    // start opens the source, so exactly one workbook is open.
    QCOMPARE(worker.start(), 0);
    QCOMPARE(worker.workbooks.count(), 1);
    // After the rows way, the count is still 1, so every part opened to save it has been closed
    // again.
    QCOMPARE(worker.splitByRows(), 0);
    QCOMPARE(worker.workbooks.count(), 1);
    // A size of 0 puts every sheet in a part of its own.
    QCOMPARE(worker.splitBySheets(), 0);
    QCOMPARE(worker.workbooks.count(), 1);
    // Only closeSource takes the count down to 0.
    worker.closeSource();
    QCOMPARE(worker.workbooks.count(), 0);
    worker.stop();
    QVERIFY(worker.failure.isEmpty());
    QStringList parts = QDir(path("closed")).entryList(QDir::Files | QDir::Hidden);
    parts.sort();
    // LineNum 5 gives S1's rows 1-5 and 6-7 as 01 and 02, then S2 as 03 and S3 as 04. SheetNum 0
    // gives one part per sheet.
    QCOMPARE(parts, (QStringList{"book.S1.xlsx", "book.S1.行分割.01.xlsx", "book.S1.行分割.02.xlsx", "book.S2.xlsx",
                                 "book.S2.行分割.03.xlsx", "book.S3.xlsx", "book.S3.行分割.04.xlsx"}));
}

void TestExcelSplitTask::groupsKeepTheirSheetNames()
{
    // A sheet of the name a new workbook's own sheet has keeps it in its part.
    const QString own = m_probe.newWorkbookSheetName();
    QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("named")));
    QVERIFY(m_probe.makeWorkbook(path("named/named.xlsx"), {{"X", grid("x", 1, 1, 1)}, {own, grid("o", 1, 2, 1)}}));
    ComApartmentGuard guard;
    ExcelSplitWorker worker;
    worker.section.File = path("named/named.xlsx");
    worker.section.Path = path("named");
    // A group size of 5 over two sheets makes one group. It is named after its last sheet, own.
    worker.section.SheetNum = 5;
    QCOMPARE(worker.start(), 0);
    QCOMPARE(worker.splitBySheets(), 0);
    worker.stop();
    QVERIFY(worker.failure.isEmpty());
    const QList<SheetContent> part = m_probe.read(path("named/named.%1.xlsx").arg(own));
    QCOMPARE(part.size(), 2);
    QCOMPARE(part[0].name, QStringLiteral("X"));
    QCOMPARE(part[1].name, own);
    QCOMPARE(part[1].rows, grid("o", 1, 2, 1));
}

void TestExcelSplitTask::failingRowsEndRed()
{
    QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("fail")));
    QVERIFY(m_probe.makeWorkbook(path("fail/two.xlsx"), {{"T1", grid("t", 1, 1, 1)}, {"T2", grid("u", 1, 1, 1)}}));
    // A listed source that a part of two.xlsx would replace.
    QVERIFY(m_probe.makeWorkbook(path("fail/two.T1.xlsx"), {{"Z", grid("z", 1, 1, 1)}}));
    // Text holds no workbook whole: its parts are not written in that format.
    QVERIFY(writeBytes(path("fail/flat.csv"), "f1,f2\n"));
    // The digest is taken before the run, so the comparison below proves the listed source was
    // left untouched.
    const QByteArray kept = fileDigest(path("fail/two.T1.xlsx"));
    // A workbook without an extension gives parts of no format.
    QVERIFY(QFile::copy(path("fail/two.xlsx"), path("fail/scan")));

    CfgExcelSplit cfg;
    cfg.Path = path("fail");
    cfg.SplitBySheet = true;
    cfg.SheetNum = 1;
    JobDriver jobs;
    // The five rows are: a missing file; a CSV file; two.xlsx, whose T1 part would replace a
    // listed source; that listed source itself; and a copy with no extension.
    const StepRecorder *rec = runJob(jobs, cfg, {path("fail/missing.xlsx"), path("fail/flat.csv"),
                                                 path("fail/two.xlsx"), path("fail/two.T1.xlsx"), path("fail/scan")});
    QVERIFY(rec->ended());
    const QList<RecordedStep> ends = rec->rowEnds();
    QCOMPARE(ends.size(), 5);
    QCOMPARE(ends[0].result, -1);
    QCOMPARE(ends[0].message, QStringLiteral("打开源文件失败：%1").arg(path("fail/missing.xlsx")));
    QCOMPARE(ends[1].result, -1);
    QCOMPARE(ends[1].message, QStringLiteral("保存分割文件失败：%1（不能保存为.csv格式，这种格式存不下整个工作簿）")
                                  .arg(path("fail/flat.flat.csv")));
    QCOMPARE(ends[2].result, -1);
    // Only the T1 part of two.xlsx is refused. Its T2 part is still written, as the check below
    // shows.
    QCOMPARE(ends[2].message, QStringLiteral("分割文件不能覆盖源文件：%1").arg(path("fail/two.T1.xlsx")));
    // Each row starts again from success.
    QCOMPARE(ends[3].result, 0);
    QCOMPARE(ends[4].result, -1);
    QCOMPARE(ends[4].message, QStringLiteral("源文件没有扩展名，无法确定分割文件的格式：%1").arg(path("fail/scan")));
    // The job's last step fails and counts the four failed rows.
    QCOMPARE(rec->steps.last().result, -1);
    QCOMPARE(rec->steps.last().message, QStringLiteral("完成，有4个文件失败。"));

    QCOMPARE(fileDigest(path("fail/two.T1.xlsx")), kept);
    QVERIFY(QFile::exists(path("fail/two.T2.xlsx")));
    QVERIFY(QFile::exists(path("fail/two.T1.Z.xlsx")));
    // No .csv part is written for the flat source.
    QVERIFY(!QFile::exists(path("fail/flat.flat.csv")));
    // The folder holds the five sources and the two parts written, and nothing else.
    QCOMPARE(QDir(path("fail")).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name),
             (QStringList{"flat.csv", "scan", "two.T1.Z.xlsx", "two.T1.xlsx", "two.T2.xlsx", "two.xlsx"}));
}

namespace {

QStringList officeTempFiles(const QString &folder)
{
    QStringList found;
    // Lists office lu*.tmp files, hidden ones included, in the folder itself only, without
    // subfolders.
    QDirIterator it(folder, {QStringLiteral("lu*.tmp")}, QDir::Files | QDir::Hidden);
    while (it.hasNext())
        found << it.next();
    return found;
}

} // namespace

void TestExcelSplitTask::failedSaveLeavesNoOfficeFileAndItsNumber()
{
    // A folder too small for the first part but not for the second: the
    // office fails the first save while writing it.
    QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("small")));
    // A 16k file system is mounted on small. The test is skipped when it cannot be mounted.
    const SmallDisk small(path("small"), "16k");
    if (!small.mounted())
        QSKIP("needs root to mount a small file system");
    // B1's 400 rows of 10 long texts make a part far larger than 16k, while B2's single cell stays
    // small.
    QVERIFY(m_probe.makeWorkbook(path("in/big.xlsx"),
                                 {{"B1", grid("a long text that fills the part well beyond the folder's room ", 1, 400, 10)},
                                  {"B2", grid("b", 1, 1, 1)}}));
    CfgExcelSplit cfg;
    cfg.Path = path("small");
    cfg.SplitByLine = true;
    // LineNum 1000 is more than either sheet's row count, so B1 becomes part 01 and B2 part 02.
    cfg.LineNum = 1000;
    JobDriver jobs;
    const StepRecorder *rec = runJob(jobs, cfg, {path("in/big.xlsx")});
    QVERIFY(rec->ended());
    const QList<RecordedStep> ends = rec->rowEnds();
    QCOMPARE(ends.size(), 1);
    QCOMPARE(ends[0].result, -1);
    // The row says which part failed to be saved.
    QVERIFY2(ends[0].message.startsWith(QStringLiteral("保存分割文件失败：%1").arg(path("small/big.B1.行分割.01.xlsx"))),
             qPrintable(ends[0].message));
    // The failed part leaves its number unused; the next part keeps its own.
    QCOMPARE(QDir(path("small")).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("big.B2.行分割.02.xlsx")});
    // The failed save leaves no office temporary file behind in the folder.
    QCOMPARE(officeTempFiles(path("small")), QStringList());
    QCOMPARE(m_probe.read(path("small/big.B2.行分割.02.xlsx")).value(0).rows, grid("b", 1, 1, 1));
}

void TestExcelSplitTask::failedPartLeavesLaterNumbers_data()
{
    QTest::addColumn<QString>("blocker");
    QTest::addColumn<QString>("reason");
    QTest::newRow("a read-only part of an earlier run") << "read-only" << QStringLiteral("文件只读，不能替换");
    QTest::newRow("a folder under the part's name") << "folder" << QStringLiteral("目标位置是一个文件夹");
}

void TestExcelSplitTask::failedPartLeavesLaterNumbers()
{
    QFETCH(QString, blocker);
    QFETCH(QString, reason);
    const QString folder = path(QStringLiteral("numbers-") + blocker);
    QVERIFY(QDir().mkpath(folder));
    const QString source = folder + QStringLiteral("/rows.xlsx");
    QVERIFY(m_probe.makeWorkbook(source, {{"R", grid("r", 1, 4, 2)}}));
    // Part 02 of the four rows is the one blocked by a file or folder already under its name.
    const QString second = folder + QStringLiteral("/rows.R.行分割.02.xlsx");
    if (blocker == QLatin1String("folder")) {
        QVERIFY(QDir().mkpath(second));
    } else {
        QVERIFY(writeBytes(second, "earlier"));
        // Owner and group get read permission only, so the earlier part cannot be replaced.
        QVERIFY(QFile::setPermissions(second, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
    }

    CfgExcelSplit cfg;
    cfg.Path = folder;
    cfg.SplitByLine = true;
    // With LineNum 1, the four rows make parts 01-04, and only 02 collides.
    cfg.LineNum = 1;
    JobDriver jobs;
    const StepRecorder *rec = runJob(jobs, cfg, {source});
    QVERIFY(rec->ended());
    const QList<RecordedStep> ends = rec->rowEnds();
    QCOMPARE(ends.size(), 1);
    QCOMPARE(ends[0].result, -1);
    QCOMPARE(ends[0].message, QStringLiteral("保存分割文件失败：%1（%2）").arg(second, reason));
    QCOMPARE(rec->steps.last().message, QStringLiteral("完成，有1个文件失败。"));
    // Only the blocked part is missing; the others keep the numbers of their places.
    for (int n : {1, 3, 4})
        QCOMPARE(m_probe.read(folder + QStringLiteral("/rows.R.行分割.%1.xlsx").arg(n, 2, 10, QLatin1Char('0'))).value(0).rows,
                 grid("r", n, n, 2));
    // The read-only file keeps its earlier bytes, untouched by the run.
    if (blocker == QLatin1String("read-only"))
        QCOMPARE(fileBytes(second), QByteArray("earlier"));
    // The name 02 is still listed: it is the blocker, whether a file or a folder.
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name),
             (QStringList{"rows.R.行分割.01.xlsx", "rows.R.行分割.02.xlsx", "rows.R.行分割.03.xlsx",
                          "rows.R.行分割.04.xlsx", "rows.xlsx"}));
}

void TestExcelSplitTask::sameNamedSourcesKeepTheFirstParts()
{
    QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("same/d1")));
    QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("same/d2")));
    QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("same/out")));
    QVERIFY(m_probe.makeWorkbook(path("same/d1/data.xlsx"), {{"S1", grid("one", 1, 2, 2)}}));
    QVERIFY(m_probe.makeWorkbook(path("same/d2/data.xlsx"), {{"S1", grid("two", 1, 2, 2)}}));
    const QByteArray one = fileDigest(path("same/d1/data.xlsx"));
    const QByteArray two = fileDigest(path("same/d2/data.xlsx"));

    CfgExcelSplit cfg;
    cfg.Path = path("same/out");
    cfg.SplitBySheet = true;
    cfg.SheetNum = 1;
    JobDriver jobs;
    // Both sources would write data.S1.xlsx into the same folder. The second source is refused
    // rather than replacing the first's part.
    const StepRecorder *rec = runJob(jobs, cfg, {path("same/d1/data.xlsx"), path("same/d2/data.xlsx")});
    QVERIFY(rec->ended());
    const QList<RecordedStep> ends = rec->rowEnds();
    QCOMPARE(ends.size(), 2);
    QCOMPARE(ends[0].result, 0);
    QCOMPARE(ends[1].result, -1);
    QVERIFY2(ends[1].message.contains(QStringLiteral("不能覆盖")), qPrintable(ends[1].message));
    QCOMPARE(fileDigest(path("same/d1/data.xlsx")), one);
    QCOMPARE(fileDigest(path("same/d2/data.xlsx")), two);
    // The part that stays is the first source's, holding its "one" cells.
    const QList<SheetContent> part = m_probe.read(path("same/out/data.S1.xlsx"));
    QCOMPARE(part.size(), 1);
    QCOMPARE(part[0].rows, grid("one", 1, 2, 2));
    QCOMPARE(leftovers(path("same/out")), QStringList());
}

void TestExcelSplitTask::refusedFolders_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<bool>("rows");
    QTest::addColumn<bool>("stopFirst");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("message");
    QTest::newRow("empty folder") << QString() << true << false << -1 << QStringLiteral("没有选择新文件保存目录。");
    QTest::newRow("blank folder") << QStringLiteral("  ") << true << false << -1
                                  << QStringLiteral("没有选择新文件保存目录。");
    QTest::newRow("missing folder") << path("nowhere") << true << false << -1
                                    << QStringLiteral("新文件保存目录不存在：%1").arg(path("nowhere"));
    QTest::newRow("a file as folder") << path("in/book.xlsx") << true << false << -1
                                      << QStringLiteral("新文件保存目录不存在：%1").arg(path("in/book.xlsx"));
    // With no rows, the job ends with 0 and no message, and the empty folder is never checked.
    QTest::newRow("no rows, no folder") << QString() << false << false << 0 << QString();
    // A job stopped before its first row ends with 0, and the folder is not reported.
    QTest::newRow("stopped before the first row") << path("out") << true << true << 0 << QString();
}

void TestExcelSplitTask::refusedFolders()
{
    QFETCH(QString, folder);
    QFETCH(bool, rows);
    QFETCH(bool, stopFirst);
    QFETCH(int, result);
    QFETCH(QString, message);
    CfgExcelSplit cfg;
    cfg.Path = folder;
    cfg.SplitByLine = true;
    cfg.LineNum = 1;
    LogCapture log;
    JobDriver jobs;
    const StepRecorder *rec = runJob(jobs, cfg, rows ? QStringList{path("in/book.xlsx")} : QStringList(), stopFirst);
    QVERIFY(rec->ended());
    // Only the job's start and end are recorded, with no row steps.
    QCOMPARE(rec->codes(), (QList<int>{10001, 10002}));
    QCOMPARE(rec->steps.last().result, result);
    QCOMPARE(rec->steps.last().message, message);
    // None of these cases starts the office.
    QCOMPARE(log.indexOf(QStringLiteral("启动excel进程。")), -1);
}

QTEST_MAIN(TestExcelSplitTask)
#include "tst_excelsplittask.moc"
