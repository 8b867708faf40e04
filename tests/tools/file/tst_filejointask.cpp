/*
 * Runs FileJoinTask through JobDriver on rows built the way the join form builds them, and checks
 * the recorded steps, each row's end result and message, and the bytes on disk. Sets come from
 * FileSplitTask output rebuilt from one part name by setFromPart, or from plain files through
 * joinPlain. The cases cover round trips over sizes and split ways, list order and duplicates,
 * missing, damaged or unreadable inputs, and a joined file that is also an input. They also cover
 * folder errors, stopping at chosen points and a disk too small. Failure cases assert that the
 * joined file stays absent or unchanged, and cleanup checks that no staged output remains.
 */
#include "filetestutil.h"
#include "support/jobdriver.h"
#include "support/smalldisk.h"

#include "task/taskmetatypes.h"
#include "task/taskobject.h"
#include "tools/file/binfiletreeitem.h"
#include "tools/file/fileentireinfo.h"
#include "tools/file/filejointask.h"
#include "tools/file/filesplittask.h"
#include "util/pathutil.h"

#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <vector>

#include <unistd.h>

using namespace filetest;

class TestFileJoinTask : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void roundTrip_data();
    void roundTrip();
    void plainFilesInListOrder();
    void missingPartWritesNothing();
    void rowTakenOutOfASet();
    void partOfWrongSize_data();
    void partOfWrongSize();
    void joinedFileIsAnInput_data();
    void joinedFileIsAnInput();
    void missingPlainFile();
    void unreadableRow();
    void emptyList();
    void createsTheFolder();
    void folderProblems_data();
    void folderProblems();
    void stopKeepsOldFile_data();
    void stopKeepsOldFile();
    void diskTooSmall_data();
    void diskTooSmall();

private:
    // With stopAt 0 the join runs to the end; a negative value stops it before any row, and a
    // positive value stops it at that row's begin step.
    StepRecorder *join(const std::shared_ptr<FileEntireInfo> &set, const QString &joinedPath, int stopAt = 0);
    StepRecorder *joinPlain(const QStringList &files, const QString &joinedPath);
    std::shared_ptr<FileEntireInfo> setFromPart(const QString &partPath);
    // way and setting are given as FileSplitTask takes them: way 1 with a count such as "5", way 2
    // with a size text such as "5 KB".
    void split(const QString &source, const QString &folder, int way, const QString &setting);
    QString path(const QString &name) const { return m_dir->filePath(name); }

    std::unique_ptr<QTemporaryDir> m_dir;
    // Runs each join and keeps the rows and the recorded steps until cleanup resets it.
    JobDriver m_jobs;
};

void TestFileJoinTask::initTestCase()
{
    registerTaskMetaTypes();
}

void TestFileJoinTask::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestFileJoinTask::cleanup()
{
    // Leftovers are checked while the folder still exists; the driver is then dropped, and the
    // folder after it.
    QVERIFY(leftovers(m_dir->path()).isEmpty());
    m_jobs.reset();
    m_dir.reset();
}

void TestFileJoinTask::split(const QString &source, const QString &folder, int way, const QString &setting)
{
    auto *task = new FileSplitTask;
    task->cfg.Path = folder;
    task->cfg.SplitWay = way;
    // PartNum and PartSize are both filled from the same text, so one setting string serves both
    // split ways.
    task->cfg.PartNum = setting.toInt();
    task->cfg.PartSize = setting;
    JobDriver jobs;
    // The split runs to its end in a separate driver, and its first row must end with result 0.
    const StepRecorder *rec = jobs.run(task, {source});
    QVERIFY(rec->ended());
    QCOMPARE(rec->rowEnds().front().result, 0);
}

std::shared_ptr<FileEntireInfo> TestFileJoinTask::setFromPart(const QString &partPath)
{
    auto set = std::make_shared<FileEntireInfo>();
    // A name that is not a part only triggers a warning; the set is returned anyway, and the
    // test's own checks catch the problem.
    if (set->loadFromPartFiles({partPath}) != 0)
        qWarning("not a part name: %s", qPrintable(partPath));
    // refreshParts brings the set's parts up to date with the files on disk before any rows are
    // made.
    set->refreshParts();
    return set;
}

/// Joins the set's rows, the form's way: rows point into the set and share it.
StepRecorder *TestFileJoinTask::join(const std::shared_ptr<FileEntireInfo> &set, const QString &joinedPath, int stopAt)
{
    set->setEntireFilePath(joinedPath);
    std::vector<std::unique_ptr<QTreeWidgetItem>> rows;
    for (const auto &part : set->parts) {
        auto row = std::make_unique<BinFileTreeItem>();
        // Rows borrow the set's part and the set without owning them, while entireHold shares
        // ownership so the set lives as long as the rows do.
        row->ownsPart = false;
        row->part = part.get();
        row->ownsEntire = false;
        row->entire = set.get();
        row->entireHold = set;
        row->setText(0, part->partFilePath());
        rows.push_back(std::move(row));
    }
    auto *task = new FileJoinTask;
    // The task receives the folder and name that setEntireFilePath derived from joinedPath.
    task->setJoinedFile(set->dir, set->name);
    // A negative stopAt raises the stop flag before the job starts; a positive one has stopAtStep
    // stop the task at that StepItemBegin, counting from 1.
    if (stopAt < 0)
        task->stopFlag.set(1);
    if (stopAt > 0)
        stopAtStep(task, StepItemBegin, stopAt);
    return m_jobs.runRows(task, std::move(rows));
}

StepRecorder *TestFileJoinTask::joinPlain(const QStringList &files, const QString &joinedPath)
{
    auto set = std::make_shared<FileEntireInfo>();
    set->addPlainFiles(files);
    set->refreshParts();
    return join(set, joinedPath);
}

void TestFileJoinTask::roundTrip_data()
{
    QTest::addColumn<qint64>("size");
    QTest::addColumn<int>("way");
    QTest::addColumn<QString>("setting");
    QTest::addColumn<int>("partCount");

    // The sizes include 0 and 1 byte, and each size is split by count (5 and 1) and by size (5 KB
    // and 1 MB).
    const qint64 sizes[] = {0, 1, 7, 12000, 3 * 1048576 + 17};
    for (qint64 size : sizes) {
        QTest::addRow("%lld bytes in 5", size) << size << 1 << "5" << 5;
        QTest::addRow("%lld bytes in 1", size) << size << 1 << "1" << 1;
        // The expected count for a split by size is the ceiling with a floor of 1: 12000 bytes by
        // 5 KB gives (12000 + 5119) / 5120 = 3, and 0 bytes still gives one part.
        QTest::addRow("%lld bytes by 5 KB", size) << size << 2 << "5 KB" << int(qMax<qint64>(1, (size + 5119) / 5120));
        QTest::addRow("%lld bytes by 1 MB", size) << size << 2 << "1 MB" << int(qMax<qint64>(1, (size + 1048575) / 1048576));
    }
}

void TestFileJoinTask::roundTrip()
{
    QFETCH(qint64, size);
    QFETCH(int, way);
    QFETCH(QString, setting);
    QFETCH(int, partCount);

    const QByteArray bytes = patternBytes(size, 5);
    QVERIFY(writeBytes(path(QStringLiteral("data.bin")), bytes));
    const QString parts = path(QStringLiteral("parts"));
    split(path(QStringLiteral("data.bin")), parts, way, setting);
    const QStringList names = namesIn(parts);
    QCOMPARE(names.size(), partCount);
    // Numbers in the names are padded to at least two digits, more when the count needs them, so 5
    // parts give data.bin.05-01.part.
    const int width = qMax(2, QString::number(partCount).size());
    QCOMPARE(names.first(), QStringLiteral("data.bin.%1-%2.part")
                                .arg(partCount, width, 10, QLatin1Char('0'))
                                .arg(1, width, 10, QLatin1Char('0')));

    // Any one part gives the whole set.
    auto set = setFromPart(parts + QLatin1Char('/') + names.at(names.size() / 2));
    // A second refreshParts on the complete set must return 0.
    QCOMPARE(set->refreshParts(), 0);
    QCOMPARE(int(set->parts.size()), partCount);
    QCOMPARE(set->name, QStringLiteral("data.bin"));

    const QString joined = path(QStringLiteral("back/data.bin"));
    StepRecorder *rec = join(set, joined);
    // There is one row end per part, each 0, and the task's last step is StepTaskEnd with 0.
    QCOMPARE(rec->rowEnds().size(), partCount);
    for (const RecordedStep &s : rec->rowEnds())
        QCOMPARE(s.result, 0);
    QCOMPARE(rec->steps.last().code, int(StepTaskEnd));
    QCOMPARE(rec->steps.last().result, 0);
    QVERIFY(fileBytes(joined) == bytes);
}

void TestFileJoinTask::plainFilesInListOrder()
{
    QVERIFY(writeBytes(path(QStringLiteral("a")), "AAA"));
    QVERIFY(writeBytes(path(QStringLiteral("b")), ""));
    QVERIFY(writeBytes(path(QStringLiteral("c")), "C"));
    // The list is c, a, b, a: an empty file and a repeated file are both accepted, each of the
    // four rows gets its begin and end step, and the output is C + AAA + nothing + AAA =
    // "CAAAAAA".
    StepRecorder *rec = joinPlain({path(QStringLiteral("c")), path(QStringLiteral("a")), path(QStringLiteral("b")),
                                   path(QStringLiteral("a"))},
                                  path(QStringLiteral("whole")));
    QCOMPARE(rec->codes(), QList<int>({StepTaskBegin, StepItemBegin, StepItemEnd, StepItemBegin, StepItemEnd,
                                       StepItemBegin, StepItemEnd, StepItemBegin, StepItemEnd, StepTaskEnd}));
    QCOMPARE(rec->steps.last().result, 0);
    QCOMPARE(fileBytes(path(QStringLiteral("whole"))), QByteArray("CAAAAAA"));
}

void TestFileJoinTask::missingPartWritesNothing()
{
    QVERIFY(writeBytes(path(QStringLiteral("data.zip")), patternBytes(50)));
    split(path(QStringLiteral("data.zip")), path(QStringLiteral("p")), 1, QStringLiteral("5"));
    // Part 4 of 5 is removed, and the join targets a file that already exists, data.zip.old.
    QVERIFY(QFile::remove(path(QStringLiteral("p/data.zip.05-04.part"))));
    QVERIFY(writeBytes(path(QStringLiteral("data.zip.old")), "old bytes"));

    auto set = setFromPart(path(QStringLiteral("p/data.zip.05-03.part")));
    StepRecorder *rec = join(set, path(QStringLiteral("data.zip.old")));
    // Only the missing row is marked; nothing is joined.
    QCOMPARE(rec->rowEnds().size(), 1);
    // Only row 3, the missing one, gets an end step, with -8, and the task ends with -8 naming the
    // file.
    QCOMPARE(rec->rowEnds().front().row, m_jobs.row(3));
    QCOMPARE(rec->rowEnds().front().result, -8);
    QCOMPARE(rec->rowEnds().front().message, QStringLiteral("缺少分块文件"));
    QCOMPARE(rec->steps.last().result, -8);
    QCOMPARE(rec->steps.last().message, QStringLiteral("缺少分块文件：data.zip.05-04.part"));
    // The existing target keeps its earlier bytes.
    QCOMPARE(fileBytes(path(QStringLiteral("data.zip.old"))), QByteArray("old bytes"));
}

void TestFileJoinTask::rowTakenOutOfASet()
{
    QVERIFY(writeBytes(path(QStringLiteral("d")), patternBytes(30)));
    split(path(QStringLiteral("d")), path(QStringLiteral("p")), 1, QStringLiteral("3"));
    auto set = setFromPart(path(QStringLiteral("p/d.03-01.part")));
    // Erasing part 2 from the vector leaves no row for it, yet the task still finds the gap: it
    // records no row end, ends with -8 and names d.03-02.part.
    set->parts.erase(set->parts.begin() + 1);
    StepRecorder *rec = join(set, path(QStringLiteral("whole")));
    QVERIFY(rec->rowEnds().isEmpty());
    QCOMPARE(rec->steps.last().result, -8);
    QCOMPARE(rec->steps.last().message, QStringLiteral("缺少分块文件：d.03-02.part"));
    QVERIFY(!QFileInfo::exists(path(QStringLiteral("whole"))));
}

void TestFileJoinTask::partOfWrongSize_data()
{
    QTest::addColumn<int>("damaged");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("blamed");
    // damaged is the part number that gets rewritten, content is its new bytes, and blamed is the
    // part number the task must name.
    QTest::newRow("middle part cut short") << 2 << QByteArray("xy") << 2;
    QTest::newRow("later part too long") << 4 << QByteArray(20, 'z') << 4;
    // Here part 4 is cut to 4 bytes and part 5 gets one byte; the blame goes to part 4, a short
    // part with parts still after it.
    QTest::newRow("bytes after a short part") << 5 << QByteArray("q") << 4;
    QTest::newRow("first part cut short") << 1 << QByteArray("abc") << 1;
}

void TestFileJoinTask::partOfWrongSize()
{
    QFETCH(int, damaged);
    QFETCH(QByteArray, content);
    QFETCH(int, blamed);
    // 46 bytes in 5: 10, 10, 10, 10, 6.
    QVERIFY(writeBytes(path(QStringLiteral("d")), patternBytes(46)));
    split(path(QStringLiteral("d")), path(QStringLiteral("p")), 1, QStringLiteral("5"));
    if (damaged == 5)
        QVERIFY(writeBytes(path(QStringLiteral("p/d.05-04.part")), QByteArray(4, 'w')));
    const QString part = path(QStringLiteral("p/d.05-0%1.part").arg(damaged));
    QVERIFY(writeBytes(part, content));

    // The set is built from the damaged part itself.
    auto set = setFromPart(part);
    StepRecorder *rec = join(set, path(QStringLiteral("whole")));
    QCOMPARE(rec->rowEnds().size(), 1);
    // Rows count from 0 and parts from 1, hence blamed - 1; the result is -9 and no joined file is
    // written.
    QCOMPARE(rec->rowEnds().front().row, m_jobs.row(blamed - 1));
    QCOMPARE(rec->rowEnds().front().result, -9);
    QCOMPARE(rec->steps.last().message, QStringLiteral("分块文件的大小与同组分块不符：d.05-0%1.part").arg(blamed));
    QVERIFY(!QFileInfo::exists(path(QStringLiteral("whole"))));
}

void TestFileJoinTask::joinedFileIsAnInput_data()
{
    QTest::addColumn<QString>("how");
    // Rows give the input b as the joined file three ways, and every one must be caught.
    QTest::newRow("same path") << "same";
    QTest::newRow("through a symbolic link") << "symbolic";
    QTest::newRow("through a hard link") << "hard";
}

void TestFileJoinTask::joinedFileIsAnInput()
{
    QFETCH(QString, how);
    QVERIFY(writeBytes(path(QStringLiteral("a")), "first"));
    QVERIFY(writeBytes(path(QStringLiteral("b")), "second"));
    // joined starts as b itself; the other two rows give a second name for the same file.
    QString joined = path(QStringLiteral("b"));
    if (how == QLatin1String("symbolic")) {
        joined = path(QStringLiteral("link"));
        QVERIFY(QFile::link(path(QStringLiteral("b")), joined));
    } else if (how == QLatin1String("hard")) {
        joined = path(QStringLiteral("link"));
        QCOMPARE(::link(QFile::encodeName(path(QStringLiteral("b"))).constData(), QFile::encodeName(joined).constData()), 0);
    }
    StepRecorder *rec = joinPlain({path(QStringLiteral("a")), path(QStringLiteral("b"))}, joined);
    QCOMPARE(rec->rowEnds().size(), 1);
    // Only b's row ends, with -7, and both inputs keep their bytes.
    QCOMPARE(rec->rowEnds().front().result, -7);
    QCOMPARE(rec->rowEnds().front().message, QStringLiteral("合并后的文件不能是要合并的文件"));
    QCOMPARE(rec->steps.last().result, -7);
    QCOMPARE(rec->steps.last().message, QStringLiteral("合并后的文件不能是要合并的文件：b"));
    QCOMPARE(fileBytes(path(QStringLiteral("a"))), QByteArray("first"));
    QCOMPARE(fileBytes(path(QStringLiteral("b"))), QByteArray("second"));
}

void TestFileJoinTask::missingPlainFile()
{
    QVERIFY(writeBytes(path(QStringLiteral("a")), "first"));
    // A missing plain file ends its row with -8, and no output is written.
    StepRecorder *rec = joinPlain({path(QStringLiteral("a")), path(QStringLiteral("gone"))}, path(QStringLiteral("w")));
    QCOMPARE(rec->rowEnds().size(), 1);
    QCOMPARE(rec->rowEnds().front().result, -8);
    QCOMPARE(rec->steps.last().message, QStringLiteral("找不到要合并的文件：gone"));
    QVERIFY(!QFileInfo::exists(path(QStringLiteral("w"))));
}

void TestFileJoinTask::unreadableRow()
{
    QVERIFY(writeBytes(path(QStringLiteral("a")), "first"));
    QVERIFY(QDir().mkpath(path(QStringLiteral("folder"))));
    // A folder in the list cannot be read as data: its row ends with -4 and no output is written.
    StepRecorder *rec = joinPlain({path(QStringLiteral("a")), path(QStringLiteral("folder"))}, path(QStringLiteral("w")));
    QCOMPARE(rec->rowEnds().size(), 1);
    QCOMPARE(rec->rowEnds().front().result, -4);
    QVERIFY(rec->rowEnds().front().message.startsWith(QStringLiteral("无法读取分块的文件数据")));
    QVERIFY(!QFileInfo::exists(path(QStringLiteral("w"))));
}

void TestFileJoinTask::emptyList()
{
    // An empty list ends at once with -1, recording only the task's begin and end steps.
    StepRecorder *rec = joinPlain({}, path(QStringLiteral("w")));
    QCOMPARE(rec->codes(), QList<int>({StepTaskBegin, StepTaskEnd}));
    QCOMPARE(rec->steps.last().result, -1);
    QCOMPARE(rec->steps.last().message, QStringLiteral("数据为空"));
    QVERIFY(!QFileInfo::exists(path(QStringLiteral("w"))));
}

void TestFileJoinTask::createsTheFolder()
{
    QVERIFY(writeBytes(path(QStringLiteral("a")), "xyz"));
    // Missing folders on the joined path are created, two levels deep here.
    StepRecorder *rec = joinPlain({path(QStringLiteral("a"))}, path(QStringLiteral("new/deeper/w")));
    QCOMPARE(rec->steps.last().result, 0);
    QCOMPARE(fileBytes(path(QStringLiteral("new/deeper/w"))), QByteArray("xyz"));
}

void TestFileJoinTask::folderProblems_data()
{
    QTest::addColumn<QString>("joined");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");
    // The cases are a bare name with no folder, a folder path under the plain file a in the test
    // folder, and a folder in /proc that accepts no new files.
    QTest::newRow("no folder") << "w.bin" << -2 << "没有指定合并后文件的目录";
    QTest::newRow("folder under a file") << "@/a/w.bin" << -2 << "无法创建合并后文件的目录";
    QTest::newRow("folder takes no files") << "/proc/self/w.bin" << -3 << "无法创建合并后的文件";
}

void TestFileJoinTask::folderProblems()
{
    QFETCH(QString, joined);
    QFETCH(int, code);
    QFETCH(QString, message);
    QVERIFY(writeBytes(path(QStringLiteral("a")), "xyz"));
    auto set = std::make_shared<FileEntireInfo>();
    set->addPlainFiles({path(QStringLiteral("a"))});
    joined.replace(QLatin1Char('@'), m_dir->path());
    set->setEntireFilePath(joined);
    // As a form hands it over, whatever setEntireFilePath made of the text.
    StepRecorder *rec = join(set, joined);
    QCOMPARE(rec->steps.last().result, code);
    // Only the start of the message is compared; QVERIFY2 prints the whole message on failure.
    QVERIFY2(rec->steps.last().message.startsWith(message), qPrintable(rec->steps.last().message));
    QCOMPARE(fileBytes(path(QStringLiteral("a"))), QByteArray("xyz"));
    // The bare name must not end up as /w.bin.
    QVERIFY(!QFileInfo::exists(QStringLiteral("/w.bin")));
}

void TestFileJoinTask::stopKeepsOldFile_data()
{
    QTest::addColumn<int>("stopAt");
    QTest::addColumn<QList<int>>("codes");
    // -1 stops before the first row, giving only task begin and end; 1 and 2 stop during that row,
    // which still gets its end step.
    QTest::newRow("before the first row") << -1 << QList<int>{StepTaskBegin, StepTaskEnd};
    QTest::newRow("during the first row")
        << 1 << QList<int>{StepTaskBegin, StepItemBegin, StepItemEnd, StepTaskEnd};
    QTest::newRow("during the second row")
        << 2 << QList<int>{StepTaskBegin, StepItemBegin, StepItemEnd, StepItemBegin, StepItemEnd, StepTaskEnd};
}

void TestFileJoinTask::stopKeepsOldFile()
{
    QFETCH(int, stopAt);
    QFETCH(QList<int>, codes);
    QVERIFY(writeBytes(path(QStringLiteral("a")), "111"));
    QVERIFY(writeBytes(path(QStringLiteral("b")), "222"));
    QVERIFY(writeBytes(path(QStringLiteral("c")), "333"));
    // w already holds "old", and it keeps those bytes wherever the stop falls.
    QVERIFY(writeBytes(path(QStringLiteral("w")), "old"));
    auto set = std::make_shared<FileEntireInfo>();
    set->addPlainFiles({path(QStringLiteral("a")), path(QStringLiteral("b")), path(QStringLiteral("c"))});
    StepRecorder *rec = join(set, path(QStringLiteral("w")), stopAt);
    QCOMPARE(rec->codes(), codes);
    // A stop ends the task with result 1 rather than a negative error code.
    QCOMPARE(rec->steps.last().result, 1);
    QCOMPARE(rec->steps.last().message, QStringLiteral("手动中止任务。"));
    QCOMPARE(fileBytes(path(QStringLiteral("w"))), QByteArray("old"));
}

void TestFileJoinTask::diskTooSmall_data()
{
    QTest::addColumn<QByteArray>("earlier");
    QTest::newRow("new joined file") << QByteArray();
    QTest::newRow("over an earlier joined file") << QByteArray("earlier");
}

void TestFileJoinTask::diskTooSmall()
{
    QFETCH(QByteArray, earlier);
    const QString disk = path(QStringLiteral("disk"));
    QVERIFY(QDir().mkpath(disk));
    // A 64k file system is mounted on disk for this test; mounting needs root, so the test skips
    // without it.
    const SmallDisk small(disk, "64k");
    if (!small.mounted())
        QSKIP("mounting a small file system needs root");
    const QString joined = QDir(disk).filePath(QStringLiteral("w.bin"));
    if (!earlier.isEmpty())
        QVERIFY(writeBytes(joined, earlier));
    // Two inputs of 48 KiB each, 96 KiB in all, cannot fit on the 64k disk.
    QVERIFY(writeBytes(path(QStringLiteral("a")), QByteArray(48 << 10, 'a')));
    QVERIFY(writeBytes(path(QStringLiteral("b")), QByteArray(48 << 10, 'b')));
    StepRecorder *rec = joinPlain({path(QStringLiteral("a")), path(QStringLiteral("b"))}, joined);
    // Refused before any row is copied, with the reason.
    QCOMPARE(rec->codes(), QList<int>({StepTaskBegin, StepTaskEnd}));
    QCOMPARE(rec->steps.last().result, -3);
    QVERIFY2(rec->steps.last().message.contains(QStringLiteral("磁盘空间不足")), qPrintable(rec->steps.last().message));
    // The disk holds only what it held before: nothing, or the earlier w.bin with its bytes
    // unchanged.
    QCOMPARE(QDir(disk).entryList(QDir::Files | QDir::Hidden),
             earlier.isEmpty() ? QStringList() : QStringList{QStringLiteral("w.bin")});
    if (!earlier.isEmpty())
        QCOMPARE(fileBytes(joined), earlier);
}

QTEST_MAIN(TestFileJoinTask)
#include "tst_filejointask.moc"
