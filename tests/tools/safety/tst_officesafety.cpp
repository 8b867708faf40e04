// What the Office tools owe the user's files, as the other tools do: only
// regular files are handed to the office, and a save that fails says why
// and leaves neither a partial part nor the office's own lock or temporary
// files behind.

#include "office/officetestsupport.h"
#include "support/jobdriver.h"
#include "support/smalldisk.h"
#include "support/testfiles.h"
#include "task/taskmetatypes.h"
#include "tools/excel/exceljointask.h"
#include "tools/excel/excelsplittask.h"
#include "tools/word/wordjointask.h"
#include "tools/word/wordsplittask.h"
#include "tools/word/wordtestsupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {

enum Tool { WordSplit, WordJoin, ExcelSplit, ExcelJoin };

// The tool's job over files, writing into folder: one page or one sheet per
// part, or the joined file "joined" in folder.
FileTask *makeJob(Tool tool, const QString &folder, const QStringList &files)
{
    switch (tool) {
    case WordSplit: {
        auto *task = new WordSplitTask;
        task->cfg.splitFiles = files;
        task->cfg.SavePath = folder;
        task->cfg.WholePage = true;
        task->cfg.EachPage = true;
        task->cfg.EachCount = 1;
        return task;
    }
    case WordJoin: {
        auto *task = new WordJoinTask;
        task->cfg.joinFiles = files;
        task->cfg.SaveFilePath = QDir(folder).filePath(QStringLiteral("joined.fodt"));
        return task;
    }
    case ExcelSplit: {
        auto *task = new ExcelSplitTask;
        task->cfg.Path = folder;
        task->cfg.SplitBySheet = true;
        task->cfg.SheetNum = 1;
        return task;
    }
    case ExcelJoin: {
        auto *task = new ExcelJoinTask;
        task->cfg.EntireFile = QDir(folder).filePath(QStringLiteral("joined.fods"));
        return task;
    }
    }
    return nullptr;
}

// A small document of the tool's kind at path (flat ODF, which the office
// reads and writes without a package; the Word join inserts packaged ODF).
bool makeSource(Tool tool, const QString &path)
{
    if (tool == WordJoin) {
        WordFixture doc;
        doc.path = path;
        doc.markers = pageMarkers(2);
        return makeWordDocuments({doc});
    }
    if (tool == WordSplit)
        return writeFlatDocument(path, pageMarkers(2));
    return writeFlatWorkbook(path, {{QStringLiteral("S1"), {{QStringLiteral("a1")}}},
                                    {QStringLiteral("S2"), {{QStringLiteral("b1")}}}});
}

QString sourceName(Tool tool)
{
    switch (tool) {
    case WordSplit:
        return QStringLiteral("src.fodt");
    case WordJoin:
        return QStringLiteral("src.odt");
    default:
        return QStringLiteral("src.fods");
    }
}

bool anyRowFailed(const StepRecorder *rec)
{
    for (const RecordedStep &end : rec->rowEnds()) {
        if (end.result < 0)
            return true;
    }
    return false;
}

// What the office or a staged write would leave in a folder.
QStringList debris(const QString &folder)
{
    return QDir(folder).entryList({QStringLiteral("lu*.tmp"), QStringLiteral(".~lock*"), QStringLiteral(".tessellon-*")},
                                  QDir::Files | QDir::Hidden | QDir::System);
}

} // namespace

Q_DECLARE_METATYPE(Tool)

class TestOfficeSafety : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { registerTaskMetaTypes(); }
    void cleanupTestCase() { QCOMPARE(officeChildren(), QList<qint64>()); }
    void specialSourceIsRefused_data();
    void specialSourceIsRefused();
    void fullDiskSaysWhy_data();
    void fullDiskSaysWhy();
};

void TestOfficeSafety::specialSourceIsRefused_data()
{
    QTest::addColumn<Tool>("tool");
    QTest::addColumn<QString>("kind");
    for (const QString &kind : {QStringLiteral("fifo"), QStringLiteral("folder"), QStringLiteral("device")})
        QTest::newRow(qPrintable("excel split " + kind)) << ExcelSplit << kind;
    QTest::newRow("excel join fifo") << ExcelJoin << "fifo";
    QTest::newRow("word split fifo") << WordSplit << "fifo";
    QTest::newRow("word join fifo") << WordJoin << "fifo";
}

void TestOfficeSafety::specialSourceIsRefused()
{
    QFETCH(Tool, tool);
    QFETCH(QString, kind);
    QTemporaryDir dir;
    const QString source = specialSource(kind, dir.path(), QStringLiteral("src"));
    QVERIFY(!source.isEmpty());
    // The join needs a second, good source to have anything to write.
    QStringList files{source};
    if (tool == WordJoin || tool == ExcelJoin) {
        const QString good = dir.filePath(sourceName(tool));
        QVERIFY(makeSource(tool, good));
        files << good;
    }
    const QString out = dir.filePath(QStringLiteral("out"));
    QVERIFY(QDir().mkpath(out));
    JobDriver jobs;
    StepRecorder *rec = jobs.run(makeJob(tool, out, files), files, 120000);
    QVERIFY2(rec, "the job did not end");
    const QString said = everythingSaid(rec);
    // The byte tools' reason, with the file.
    QVERIFY2(said.contains(QStringLiteral("不是普通文件")) && said.contains(source), qPrintable(said));
    if (tool == WordSplit || tool == ExcelSplit) {
        QVERIFY(anyRowFailed(rec));
        QCOMPARE(QDir(out).entryList(QDir::Files | QDir::Hidden), QStringList());
    }
    QCOMPARE(debris(out), QStringList());
}

void TestOfficeSafety::fullDiskSaysWhy_data()
{
    QTest::addColumn<Tool>("tool");
    QTest::newRow("word split part") << WordSplit;
    QTest::newRow("excel split part") << ExcelSplit;
    QTest::newRow("word join") << WordJoin;
    QTest::newRow("excel join") << ExcelJoin;
}

void TestOfficeSafety::fullDiskSaysWhy()
{
    QFETCH(Tool, tool);
    QTemporaryDir dir;
    const QString source = dir.filePath(sourceName(tool));
    QVERIFY(makeSource(tool, source));
    const QString disk = dir.filePath(QStringLiteral("disk"));
    QVERIFY(QDir().mkpath(disk));
    const SmallDisk small(disk, "256k");
    if (!small.mounted())
        QSKIP("mounting a small file system needs root");
    // Someone else's file takes every block.
    const QString filler = QDir(disk).filePath(QStringLiteral("filler"));
    {
        QFile f(filler);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        const QByteArray block(4096, 'f');
        while (f.write(block) == block.size()) {
        }
    }
    const QByteArray fillerBytes = fileBytes(filler);

    JobDriver jobs;
    StepRecorder *rec = jobs.run(makeJob(tool, disk, {source}), {source}, 300000);
    QVERIFY2(rec, "the job did not end");
    QVERIFY(anyRowFailed(rec) || rec->steps.last().result < 0);
    const QString said = everythingSaid(rec);
    QVERIFY2(said.contains(QStringLiteral("磁盘空间不足")), qPrintable(said));
    // Nothing but the file that was there, as it was.
    QCOMPARE(QDir(disk).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList{QStringLiteral("filler")});
    QCOMPARE(fileBytes(filler), fillerBytes);
}

QTEST_MAIN(TestOfficeSafety)
#include "tst_officesafety.moc"
