/*
 * Runs FileSplitTask directly through a JobDriver and checks the steps it sends, each row's result
 * and message, and the parts it writes: their names, sizes and bytes, and what happens to files
 * already in the way. run() builds a task from a configuration, can raise its stop flag at once or
 * when the first row begins, and returns the StepRecorder that collected the steps. Every test
 * gets a fresh temporary folder in init(); cleanup() requires leftovers() to find nothing there
 * before the driver and the folder are dropped. registerTaskMetaTypes() runs once in
 * initTestCase() before any task is run.
 */
#include "filetestutil.h"
#include "support/jobdriver.h"

#include "task/taskmetatypes.h"
#include "task/taskobject.h"
#include "tools/file/filesplittask.h"

#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace filetest;

using SizeList = QList<qint64>;

namespace {

// Builds a by-count configuration (SplitWay 1) that sets only the folder and the part count; the
// size stays at its default.
CfgFileSplit byCount(const QString &folder, int n)
{
    CfgFileSplit cfg;
    cfg.Path = folder;
    cfg.SplitWay = 1;
    cfg.PartNum = n;
    return cfg;
}

// Builds a by-size configuration (SplitWay 2) that sets only the folder and the size text, leaving
// the count at its default.
CfgFileSplit bySize(const QString &folder, const QString &size)
{
    CfgFileSplit cfg;
    cfg.Path = folder;
    cfg.SplitWay = 2;
    cfg.PartSize = size;
    return cfg;
}

} // namespace

class TestFileSplitTask : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void writesNamedParts_data();
    void writesNamedParts();
    void refusesNonsense_data();
    void refusesNonsense();
    void emptyFolderText();
    void folderCannotBeMade();
    void folderTakesNoFiles();
    void unreadableSourceFailsItsRowOnly();
    void partThatCannotBeWrittenFailsRow();
    void sizeThatReadsZero();
    void existingPartIsReplaced();
    void neverReplacesASource();
    void stopBeforeFirstRow();
    void stopBetweenParts();
    void emptyList();

private:
    /// Runs a split over the files; the steps it sent.
    StepRecorder *run(const CfgFileSplit &cfg, const QStringList &files, bool stopAtFirstRow = false,
                      bool stopAtOnce = false);
    QString path(const QString &name) const { return m_dir->filePath(name); }

    std::unique_ptr<QTemporaryDir> m_dir;
    JobDriver m_jobs;
};

void TestFileSplitTask::initTestCase()
{
    registerTaskMetaTypes();
}

void TestFileSplitTask::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestFileSplitTask::cleanup()
{
    QVERIFY(leftovers(m_dir->path()).isEmpty());
    // The driver is reset before the folder, so the folder is removed only once the driver is done
    // with it.
    m_jobs.reset();
    m_dir.reset();
}

StepRecorder *TestFileSplitTask::run(const CfgFileSplit &cfg, const QStringList &files, bool stopAtFirstRow,
                                     bool stopAtOnce)
{
    auto *task = new FileSplitTask;
    task->cfg = cfg;
    if (stopAtOnce)
        task->stopFlag.set(1);
    if (stopAtFirstRow)
        stopAtStep(task, StepItemBegin);
    return m_jobs.run(task, files);
}

void TestFileSplitTask::writesNamedParts_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<qint64>("size");
    QTest::addColumn<int>("way");
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QStringList>("parts");
    QTest::addColumn<SizeList>("sizes");

    // By count each part takes the source size divided by the count, rounded up, until the bytes
    // run out: 7 bytes in 5 gives 2, 2, 2, 1 and an empty fifth part.
    QTest::newRow("7 bytes in 5") << "data.bin" << qint64(7) << 1 << "5"
                                  << QStringList{"data.bin.05-01.part", "data.bin.05-02.part", "data.bin.05-03.part",
                                                 "data.bin.05-04.part", "data.bin.05-05.part"}
                                  << SizeList{2, 2, 2, 1, 0};
    QTest::newRow("12000 bytes by 5 KB") << "data.bin" << qint64(12000) << 2 << "5 KB"
                                         << QStringList{"data.bin.03-01.part", "data.bin.03-02.part",
                                                        "data.bin.03-03.part"}
                                         << SizeList{5120, 5120, 1760};
    // An empty source still yields every requested part by count, each of them empty.
    QTest::newRow("empty in 3") << "e" << qint64(0) << 1 << "3"
                                << QStringList{"e.03-01.part", "e.03-02.part", "e.03-03.part"} << SizeList{0, 0, 0};
    // By size an empty source yields one empty part.
    QTest::newRow("empty by size") << "e" << qint64(0) << 2 << "1 MB" << QStringList{"e.01-01.part"} << SizeList{0};
    QTest::newRow("one part") << "one.txt" << qint64(1) << 1 << "1" << QStringList{"one.txt.01-01.part"}
                              << SizeList{1};
    QStringList many;
    SizeList manySizes;
    for (int i = 1; i <= 120; ++i) {
        // The two numbers in a part name take as many digits as the part count, at least two: 120
        // parts are named 120-001 to 120-120.
        many << QStringLiteral("x.bin.120-%1.part").arg(i, 3, 10, QLatin1Char('0'));
        manySizes << 10;
    }
    QTest::newRow("120 parts") << "x.bin" << qint64(1200) << 1 << "120" << many << manySizes;
    // "1m" is read as 1 MB, 1048576 bytes; three of those plus 17 bytes need a fourth part holding
    // the 17.
    QTest::newRow("a few MiB by 1 MB") << "big.iso" << qint64(3 * 1048576 + 17) << 2 << "1m"
                                       << QStringList{"big.iso.04-01.part", "big.iso.04-02.part",
                                                      "big.iso.04-03.part", "big.iso.04-04.part"}
                                       << SizeList{1048576, 1048576, 1048576, 17};
    // Percent signs in the source name must pass unchanged into the part names.
    QTest::newRow("percent signs in the name") << "r%1%2.dat" << qint64(4) << 1 << "2"
                                               << QStringList{"r%1%2.dat.02-01.part", "r%1%2.dat.02-02.part"}
                                               << SizeList{2, 2};
}

void TestFileSplitTask::writesNamedParts()
{
    QFETCH(QString, name);
    QFETCH(qint64, size);
    QFETCH(int, way);
    QFETCH(QString, setting);
    QFETCH(QStringList, parts);
    QFETCH(SizeList, sizes);

    const QByteArray bytes = patternBytes(size);
    QVERIFY(writeBytes(path(name), bytes));
    // The output folder is two levels below one that does not exist yet, so the task must create
    // the whole path.
    const QString out = path(QStringLiteral("out/deeper"));
    const CfgFileSplit cfg = way == 1 ? byCount(out, setting.toInt()) : bySize(out, setting);
    StepRecorder *rec = run(cfg, {path(name)});

    // One source gives exactly one row: task begin, row begin, row end, task end.
    QCOMPARE(rec->codes(), QList<int>({StepTaskBegin, StepItemBegin, StepItemEnd, StepTaskEnd}));
    QCOMPARE(rec->rowEnds().front().result, 0);
    QCOMPARE(rec->rowEnds().front().row, m_jobs.row(0));
    QCOMPARE(rec->steps.last().result, 0);

    QStringList expected = parts;
    // namesIn() is compared with a sorted copy, while parts keeps part-number order for joining
    // the bytes back.
    expected.sort();
    QCOMPARE(namesIn(out), expected);
    QByteArray joined;
    for (int i = 0; i < parts.size(); ++i) {
        const QByteArray part = fileBytes(out + QLatin1Char('/') + parts.at(i));
        QCOMPARE(qint64(part.size()), sizes.at(i));
        joined += part;
    }
    QVERIFY(joined == bytes);
    // The source must be left as it was.
    QVERIFY(fileBytes(path(name)) == bytes);
}

void TestFileSplitTask::refusesNonsense_data()
{
    QTest::addColumn<int>("way");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("size");
    QTest::addColumn<QString>("message");

    QTest::newRow("empty size") << 2 << 1 << "" << "没有填写分块大小";
    QTest::newRow("zero size") << 2 << 1 << "0" << "分块大小不能为0";
    QTest::newRow("unit alone") << 2 << 1 << "K" << "无法识别的分块大小：K";
    QTest::newRow("fraction") << 2 << 1 << "1.5 GB" << "无法识别的分块大小：1.5 GB";
    QTest::newRow("unknown unit") << 2 << 1 << "5 TB" << "不支持的大小单位：TB（可用 B、KB、MB、GB）";
    QTest::newRow("overflowing size") << 2 << 1 << "99999999999 GB" << "分块大小超出范围：99999999999 GB";
    // A one-byte size over the 200000-byte source would need 200000 parts, beyond the limit of
    // 100000.
    QTest::newRow("too many parts by size") << 2 << 1 << "1" << "分块数量超过上限100000，请加大分块大小";
    QTest::newRow("no parts") << 1 << 0 << "" << "分块数量必须在1到100000之间";
    // The count must lie between 1 and 100000; both 0 and 100001 are refused with the same
    // message.
    QTest::newRow("too many parts") << 1 << 100001 << "" << "分块数量必须在1到100000之间";
    // With a way of 0 the row is refused even though a valid size is given.
    QTest::newRow("no way") << 0 << 2 << "1 MB" << "没有选择分割方法";
}

void TestFileSplitTask::refusesNonsense()
{
    QFETCH(int, way);
    QFETCH(int, count);
    QFETCH(QString, size);
    QFETCH(QString, message);

    QVERIFY(writeBytes(path(QStringLiteral("src")), patternBytes(200000)));
    CfgFileSplit cfg;
    cfg.Path = path(QStringLiteral("out"));
    cfg.SplitWay = way;
    cfg.PartNum = count;
    cfg.PartSize = size;
    StepRecorder *rec = run(cfg, {path(QStringLiteral("src"))});
    QCOMPARE(rec->rowEnds().size(), 1);
    QCOMPARE(rec->rowEnds().front().result, -1);
    QCOMPARE(rec->rowEnds().front().message, message);
    QCOMPARE(rec->steps.last().result, -1);
    // Every refusal comes before any writing, so not even the output folder is created.
    QVERIFY(!QFileInfo::exists(path(QStringLiteral("out"))));
}

void TestFileSplitTask::emptyFolderText()
{
    QVERIFY(writeBytes(path(QStringLiteral("a")), "abc"));
    QVERIFY(writeBytes(path(QStringLiteral("b")), "def"));
    StepRecorder *rec = run(byCount(QString(), 2), {path(QStringLiteral("a")), path(QStringLiteral("b"))});
    QCOMPARE(rec->rowEnds().size(), 2);
    for (const RecordedStep &s : rec->rowEnds()) {
        // An empty folder fails each row with -2; the task's last step then gives -1 and the count
        // of failed rows.
        QCOMPARE(s.result, -2);
        QCOMPARE(s.message, QStringLiteral("没有指定保存文件的目录"));
    }
    QCOMPARE(rec->steps.last().result, -1);
    QCOMPARE(rec->steps.last().message, QStringLiteral("完成，有2个文件失败。"));
    // An empty folder must not be taken as the root: no part lands at /a.02-01.part.
    QVERIFY(!QFileInfo::exists(QStringLiteral("/a.02-01.part")));
}

void TestFileSplitTask::folderCannotBeMade()
{
    QVERIFY(writeBytes(path(QStringLiteral("a")), "abc"));
    // The output folder would sit below the regular file "a", so it cannot be created and the row
    // ends with -2.
    StepRecorder *rec = run(byCount(path(QStringLiteral("a/below")), 2), {path(QStringLiteral("a"))});
    QCOMPARE(rec->rowEnds().front().result, -2);
    QCOMPARE(rec->rowEnds().front().message, QStringLiteral("无法创建保存文件的目录"));
    QCOMPARE(fileBytes(path(QStringLiteral("a"))), QByteArray("abc"));
}

void TestFileSplitTask::folderTakesNoFiles()
{
    // A folder that exists but takes no new file, whoever runs the test.
    if (!QFileInfo(QStringLiteral("/proc/self")).isDir())
        QSKIP("no /proc here");
    QVERIFY(writeBytes(path(QStringLiteral("a")), "abcdef"));
    StepRecorder *rec = run(byCount(QStringLiteral("/proc/self"), 2), {path(QStringLiteral("a"))});
    QCOMPARE(rec->rowEnds().front().result, -4);
    // Which file and why, from the system.
    QVERIFY(rec->rowEnds().front().message.startsWith(QStringLiteral("无法写入分块的文件数据：/proc/self/a.02-0")));
    QCOMPARE(rec->steps.last().result, -1);
    QCOMPARE(rec->steps.last().message, QStringLiteral("完成，有1个文件失败。"));
    QCOMPARE(fileBytes(path(QStringLiteral("a"))), QByteArray("abcdef"));
}

void TestFileSplitTask::unreadableSourceFailsItsRowOnly()
{
    QVERIFY(writeBytes(path(QStringLiteral("good")), "0123456789"));
    QVERIFY(QDir().mkpath(path(QStringLiteral("folder"))));
    const QString out = path(QStringLiteral("out"));
    StepRecorder *rec = run(byCount(out, 2), {path(QStringLiteral("missing")), path(QStringLiteral("folder")),
                                              path(QStringLiteral("good"))});
    QCOMPARE(rec->rowEnds().size(), 3);
    // A missing file and a folder both fail to open with -3, and the good row after them still
    // splits.
    QCOMPARE(rec->rowEnds().at(0).result, -3);
    QVERIFY(rec->rowEnds().at(0).message.startsWith(QStringLiteral("无法打开要分割的文件：")));
    QCOMPARE(rec->rowEnds().at(1).result, -3);
    QCOMPARE(rec->rowEnds().at(2).result, 0);
    // The last row's success does not hide the two before it.
    QCOMPARE(rec->steps.last().result, -1);
    QCOMPARE(rec->steps.last().message, QStringLiteral("完成，有2个文件失败。"));
    QCOMPARE(namesIn(out), QStringList({"good.02-01.part", "good.02-02.part"}));
}

void TestFileSplitTask::partThatCannotBeWrittenFailsRow()
{
    const QByteArray bytes = patternBytes(10);
    QVERIFY(writeBytes(path(QStringLiteral("s")), bytes));
    const QString out = path(QStringLiteral("out"));
    // Three things stand in the way: a folder with content at part 02, an empty folder at part 03
    // and a read-only file at part 04.
    QVERIFY(QDir().mkpath(out + QStringLiteral("/s.05-02.part/inside")));
    QVERIFY(QDir().mkpath(out + QStringLiteral("/s.05-03.part")));
    QVERIFY(writeBytes(out + QStringLiteral("/s.05-04.part"), "marked read-only"));
    QVERIFY(QFile::setPermissions(out + QStringLiteral("/s.05-04.part"), QFileDevice::ReadOwner));
    StepRecorder *rec = run(byCount(out, 5), {path(QStringLiteral("s"))});
    // Write permission is given back right after the run, so that cleanup can remove the read-only
    // file.
    QFile::setPermissions(out + QStringLiteral("/s.05-04.part"), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QCOMPARE(rec->rowEnds().front().result, -4);
    // Every part that failed is named, with why.
    QCOMPARE(rec->rowEnds().front().message,
             QStringLiteral("无法写入分块的文件数据：%1/s.05-02.part、%1/s.05-03.part（目标位置是一个文件夹）；"
                            "%1/s.05-04.part（文件只读，不能替换）")
                 .arg(out));
    QCOMPARE(rec->steps.last().result, -1);
    // The other parts are written all the same, each under its own number,
    // and what stood in the way stays.
    QCOMPARE(fileBytes(out + QStringLiteral("/s.05-01.part")), bytes.mid(0, 2));
    QCOMPARE(fileBytes(out + QStringLiteral("/s.05-05.part")), bytes.mid(8, 2));
    QVERIFY(QFileInfo(out + QStringLiteral("/s.05-02.part/inside")).isDir());
    QCOMPARE(fileBytes(out + QStringLiteral("/s.05-04.part")), QByteArray("marked read-only"));
}

void TestFileSplitTask::sizeThatReadsZero()
{
    // The system's files tell a size of 0 but hold text: it is read to its end.
    QFile version(QStringLiteral("/proc/version"));
    if (!version.open(QIODevice::ReadOnly) || version.size() != 0)
        QSKIP("no /proc/version of size 0 here");
    const QByteArray bytes = version.readAll();
    // Both parts are compared with what was really read, and part 02 must hold some of it, so the
    // split follows the bytes read rather than the reported size of 0.
    QVERIFY(bytes.size() > 4);
    const QString out = path(QStringLiteral("out"));
    StepRecorder *rec = run(byCount(out, 2), {QStringLiteral("/proc/version")});
    QCOMPARE(rec->rowEnds().front().result, 0);
    QCOMPARE(fileBytes(out + QStringLiteral("/version.02-01.part")) + fileBytes(out + QStringLiteral("/version.02-02.part")),
             bytes);
    QVERIFY(!fileBytes(out + QStringLiteral("/version.02-02.part")).isEmpty());
}

void TestFileSplitTask::existingPartIsReplaced()
{
    const QByteArray bytes = patternBytes(6);
    QVERIFY(writeBytes(path(QStringLiteral("s")), bytes));
    const QString out = path(QStringLiteral("out"));
    // A 100-byte file at the first part's name must end up holding only the source's first 3
    // bytes, with nothing of the old contents left after them.
    QVERIFY(writeBytes(out + QStringLiteral("/s.02-01.part"), QByteArray(100, 'x')));
    StepRecorder *rec = run(byCount(out, 2), {path(QStringLiteral("s"))});
    QCOMPARE(rec->rowEnds().front().result, 0);
    QCOMPARE(fileBytes(out + QStringLiteral("/s.02-01.part")), bytes.left(3));
}

void TestFileSplitTask::neverReplacesASource()
{
    // A part name that leads to the source itself.
    const QByteArray bytes = patternBytes(10);
    QVERIFY(writeBytes(path(QStringLiteral("s")), bytes));
    const QString out = path(QStringLiteral("out"));
    QVERIFY(QDir().mkpath(out));
    // The second part's name is a link to the source, so writing that part would overwrite the
    // source.
    QVERIFY(QFile::link(path(QStringLiteral("s")), out + QStringLiteral("/s.02-02.part")));
    StepRecorder *rec = run(byCount(out, 2), {path(QStringLiteral("s"))});
    QCOMPARE(rec->rowEnds().front().result, -5);
    QCOMPARE(rec->rowEnds().front().message, QStringLiteral("输出文件是列表中要处理的文件，不能覆盖：s.02-02.part"));
    QVERIFY(fileBytes(path(QStringLiteral("s"))) == bytes);
    // The row is refused before any part is written: the folder holds only the link.
    QCOMPARE(namesIn(out), QStringList({"s.02-02.part"}));

    // A later row's source under the name of an earlier row's part.
    const QByteArray second = patternBytes(8, 11);
    QVERIFY(writeBytes(path(QStringLiteral("t")), bytes));
    QVERIFY(writeBytes(path(QStringLiteral("t.02-01.part")), second));
    // path(QString()) is the temporary folder itself, so the first row of "t" would write
    // t.02-01.part, which is the second row's source; that row fails with -5 while the second one
    // splits normally.
    rec = run(byCount(path(QString()), 2), {path(QStringLiteral("t")), path(QStringLiteral("t.02-01.part"))});
    QCOMPARE(rec->rowEnds().at(0).result, -5);
    QCOMPARE(rec->rowEnds().at(1).result, 0);
    QVERIFY(fileBytes(path(QStringLiteral("t.02-01.part"))) == second);
    // 8 bytes in 2 parts is 4 bytes each; the part name is the full source name with its own part
    // suffix appended.
    QVERIFY(fileBytes(path(QStringLiteral("t.02-01.part.02-01.part"))) == second.left(4));
}

void TestFileSplitTask::stopBeforeFirstRow()
{
    QVERIFY(writeBytes(path(QStringLiteral("s")), "abcdef"));
    StepRecorder *rec = run(byCount(path(QStringLiteral("out")), 2), {path(QStringLiteral("s"))}, false, true);
    // With the flag raised before the run, no row begins and no output folder is made.
    QCOMPARE(rec->codes(), QList<int>({StepTaskBegin, StepTaskEnd}));
    QVERIFY(!QFileInfo::exists(path(QStringLiteral("out"))));
}

void TestFileSplitTask::stopBetweenParts()
{
    QVERIFY(writeBytes(path(QStringLiteral("s")), "abcdef"));
    QVERIFY(writeBytes(path(QStringLiteral("u")), "ghijkl"));
    const QString out = path(QStringLiteral("out"));
    StepRecorder *rec = run(byCount(out, 3), {path(QStringLiteral("s")), path(QStringLiteral("u"))}, true);
    // The flag came up as the first row began: no part of it, no next row.
    QCOMPARE(rec->codes(), QList<int>({StepTaskBegin, StepItemBegin, StepItemEnd, StepTaskEnd}));
    QVERIFY(namesIn(out).isEmpty());
}

void TestFileSplitTask::emptyList()
{
    StepRecorder *rec = run(byCount(path(QStringLiteral("out")), 2), {});
    QCOMPARE(rec->codes(), QList<int>({StepTaskBegin, StepTaskEnd}));
    // An empty list still sends the task's begin and end, with a result of 0.
    QCOMPARE(rec->steps.last().result, 0);
}

QTEST_MAIN(TestFileSplitTask)
#include "tst_filesplittask.moc"
