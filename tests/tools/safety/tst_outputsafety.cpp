// What every split job owes the user's files: nothing listed is replaced,
// two sources never overwrite each other's parts, only regular files are
// read, a backslash is part of a name, and a failed write says why and
// leaves nothing under a final name.

#include "support/jobdriver.h"
#include "support/smalldisk.h"
#include "support/runnerdriver.h"
#include "support/testfiles.h"
#include "tarnivel/pdffixtures.h"
#include "task/taskmetatypes.h"
#include "tools/file/filesplittask.h"
#include "tools/pdf/pdfsplittask.h"
#include "tools/text/textsplittask.h"

#include <QDir>
#include <QElapsedTimer>
#include <QJsonObject>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

namespace {

enum Tool { ByteSplit, TextSplit, PdfPages, PdfCut };

// The tool's job splitting every file into parts of one line, page or
// piece, or into two byte-level parts, into folder.
FileTask *makeJob(Tool tool, const QString &folder, const QStringList &files)
{
    switch (tool) {
    case ByteSplit: {
        auto *task = new FileSplitTask;
        task->cfg.Path = folder;
        task->cfg.SplitWay = 1;
        task->cfg.PartNum = 2;
        return task;
    }
    case TextSplit: {
        auto *task = new TextSplitTask;
        task->config.Path = folder;
        task->config.SplitWay = 3;
        task->config.PartLine = 1;
        return task;
    }
    case PdfPages:
    case PdfCut: {
        auto *task = new PdfSplitTask;
        task->cfg.splitFiles = files;
        task->cfg.SavePath = folder;
        task->cfg.WholePage = tool == PdfPages;
        task->cfg.EachPage = true;
        task->cfg.EachCount = 1;
        task->cfg.InPage = tool == PdfCut;
        task->cfg.VerticalSplit = true;
        task->cfg.VerticalCount = 2;
        return task;
    }
    }
    return nullptr;
}

// A source of the tool's kind whose content tells it apart: n lines,
// pages or byte pairs, of width w where that is a page width.
QByteArray sourceBytes(Tool tool, int n, int width, const QString &scratch)
{
    if (tool == PdfPages || tool == PdfCut) {
        QDir().mkpath(QFileInfo(scratch).absolutePath());
        if (!pdffix::write(scratch, pdffix::markedPages(n, width, 800)))
            return QByteArray();
        return fileBytes(scratch);
    }
    QByteArray bytes;
    for (int i = 0; i < n; ++i)
        bytes += QByteArray::number(width) + "-line-" + QByteArray::number(i) + "\n";
    return bytes;
}

QMap<QString, QByteArray> snapshot(const QStringList &files)
{
    QMap<QString, QByteArray> bytes;
    for (const QString &f : files)
        bytes.insert(f, fileBytes(f));
    return bytes;
}

// The message steps and the rows' and the job's end messages.
bool isFailure(const QList<int> &results, int row) { return row < results.size() && results.at(row) < 0; }

} // namespace

Q_DECLARE_METATYPE(Tool)

class TestOutputSafety : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { registerTaskMetaTypes(); }
    void listedFileIsNeverAPart_data();
    void listedFileIsNeverAPart();
    void sameNamedSourcesKeepTheFirstParts_data();
    void sameNamedSourcesKeepTheFirstParts();
    void specialSourceIsRefusedAtOnce_data();
    void specialSourceIsRefusedAtOnce();
    void backslashIsPartOfTheName_data();
    void backslashIsPartOfTheName();
    void fullDiskSaysWhy_data();
    void fullDiskSaysWhy();
    void killedRunnerLeavesNothing();

private:
    JobDriver m_jobs;
};

static void addTools()
{
    QTest::addColumn<Tool>("tool");
    QTest::newRow("byte split") << ByteSplit;
    QTest::newRow("text split") << TextSplit;
    QTest::newRow("pdf pages") << PdfPages;
    QTest::newRow("pdf cut") << PdfCut;
}

void TestOutputSafety::listedFileIsNeverAPart_data()
{
    addTools();
}

void TestOutputSafety::listedFileIsNeverAPart()
{
    QFETCH(Tool, tool);
    QTemporaryDir dir;
    const bool pdf = tool == PdfPages || tool == PdfCut;
    const QString first = dir.filePath(pdf ? QStringLiteral("a.pdf") : QStringLiteral("a.txt"));
    // The name the first source's first part gets, listed as a second source.
    const QString victimName = tool == ByteSplit ? QStringLiteral("a.txt.02-01.part")
                               : tool == TextSplit ? QStringLiteral("a.01.txt")
                               : tool == PdfPages  ? QStringLiteral("a.1-1-1.pdf")
                                                   : QStringLiteral("a.1-1-2.pdf");
    const QString victim = dir.filePath(victimName);
    QVERIFY(writeBytes(first, sourceBytes(tool, 1, 600, first)));
    QVERIFY(writeBytes(victim, sourceBytes(tool, 3, 300, victim)));
    const QStringList files{first, victim};
    const auto before = snapshot(files);

    StepRecorder *rec = m_jobs.run(makeJob(tool, dir.path(), files), files);
    QVERIFY(rec);
    QCOMPARE(snapshot(files), before);
    const QList<int> results = rowResults(rec);
    QVERIFY2(isFailure(results, 0), qPrintable(stepMessages(rec).join('\n')));
    const QString said = everythingSaid(rec);
    QVERIFY2(said.contains(QStringLiteral("不能覆盖")), qPrintable(said));
    QCOMPARE(leftovers(dir.path()), QStringList());
}

void TestOutputSafety::sameNamedSourcesKeepTheFirstParts_data()
{
    addTools();
}

void TestOutputSafety::sameNamedSourcesKeepTheFirstParts()
{
    QFETCH(Tool, tool);
    QTemporaryDir dir;
    const bool pdf = tool == PdfPages || tool == PdfCut;
    const QString name = pdf ? QStringLiteral("data.pdf") : QStringLiteral("data.bin");
    const QString one = dir.filePath(QStringLiteral("d1/") + name);
    const QString two = dir.filePath(QStringLiteral("d2/") + name);
    QVERIFY(writeBytes(one, sourceBytes(tool, 2, 600, one)));
    QVERIFY(writeBytes(two, sourceBytes(tool, 2, 300, two)));
    const QString out = dir.filePath(QStringLiteral("out"));
    QVERIFY(QDir().mkpath(out));
    const QStringList files{one, two};
    const auto before = snapshot(files);

    // What the first source alone gives.
    QTemporaryDir alone;
    QVERIFY(m_jobs.run(makeJob(tool, alone.path(), {one}), {one}));
    const QStringList parts = QDir(alone.path()).entryList(QDir::Files);
    QVERIFY(!parts.isEmpty());
    m_jobs.reset();

    StepRecorder *rec = m_jobs.run(makeJob(tool, out, files), files);
    QVERIFY(rec);
    QCOMPARE(snapshot(files), before);
    const QList<int> results = rowResults(rec);
    QCOMPARE(results.value(0), 0);
    QVERIFY2(isFailure(results, 1), qPrintable(stepMessages(rec).join('\n')));
    for (const QString &part : parts) {
        if (pdf)
            QCOMPARE(pdffix::pageSizes(QDir(out).filePath(part)), pdffix::pageSizes(QDir(alone.path()).filePath(part)));
        else
            QCOMPARE(fileBytes(QDir(out).filePath(part)), fileBytes(QDir(alone.path()).filePath(part)));
    }
    QCOMPARE(leftovers(dir.path()), QStringList());
}

void TestOutputSafety::specialSourceIsRefusedAtOnce_data()
{
    QTest::addColumn<Tool>("tool");
    QTest::addColumn<QString>("kind");
    for (const QString &kind : {QStringLiteral("fifo"), QStringLiteral("folder"), QStringLiteral("device")}) {
        QTest::newRow(qPrintable("byte split " + kind)) << ByteSplit << kind;
        QTest::newRow(qPrintable("text split " + kind)) << TextSplit << kind;
        QTest::newRow(qPrintable("pdf pages " + kind)) << PdfPages << kind;
    }
}

void TestOutputSafety::specialSourceIsRefusedAtOnce()
{
    QFETCH(Tool, tool);
    QFETCH(QString, kind);
    QTemporaryDir dir;
    const QString source = specialSource(kind, dir.path(), QStringLiteral("src"));
    QVERIFY(!source.isEmpty());
    QElapsedTimer timer;
    timer.start();
    StepRecorder *rec = m_jobs.run(makeJob(tool, dir.filePath(QStringLiteral("out")), {source}), {source}, 5000);
    QVERIFY2(rec, "the job did not end");
    QVERIFY(timer.elapsed() < 1000);
    QVERIFY(isFailure(rowResults(rec), 0));
    const QString said = everythingSaid(rec);
    QVERIFY2(said.contains(QStringLiteral("普通文件")), qPrintable(said));
    QCOMPARE(QDir(dir.filePath(QStringLiteral("out"))).entryList(QDir::Files | QDir::Hidden), QStringList());
}

void TestOutputSafety::backslashIsPartOfTheName_data()
{
    QTest::addColumn<Tool>("tool");
    QTest::addColumn<QString>("part");
    QTest::newRow("byte split") << ByteSplit << "back\\slash.txt.02-01.part";
    QTest::newRow("text split") << TextSplit << "back\\slash.01.txt";
}

void TestOutputSafety::backslashIsPartOfTheName()
{
    QFETCH(Tool, tool);
    QFETCH(QString, part);
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("back\\slash.txt"));
    // Someone else's file that a backslash taken as a separator would name.
    const QString other = dir.filePath(QStringLiteral("slash.txt"));
    QVERIFY(writeBytes(source, "mine 1\nmine 2\n"));
    QVERIFY(writeBytes(other, "other 1\nother 2\n"));
    const QString out = dir.filePath(QStringLiteral("out"));
    StepRecorder *rec = m_jobs.run(makeJob(tool, out, {source}), {source});
    QVERIFY(rec);
    QCOMPARE(rowResults(rec), QList<int>{0});
    QVERIFY2(fileBytes(QDir(out).filePath(part)).startsWith("mine 1"),
             qPrintable(QDir(out).entryList(QDir::Files).join(',')));
}

void TestOutputSafety::fullDiskSaysWhy_data()
{
    QTest::addColumn<Tool>("tool");
    QTest::newRow("byte split") << ByteSplit;
    QTest::newRow("text split") << TextSplit;
    QTest::newRow("pdf pages") << PdfPages;
}

void TestOutputSafety::fullDiskSaysWhy()
{
    QFETCH(Tool, tool);
    QTemporaryDir dir;
    const QString disk = dir.filePath(QStringLiteral("disk"));
    QVERIFY(QDir().mkpath(disk));
    const SmallDisk small(disk, "64k");
    if (!small.mounted())
        QSKIP("mounting a small file system needs root");

    const bool pdf = tool == PdfPages;
    const QString source = dir.filePath(pdf ? QStringLiteral("big.pdf") : QStringLiteral("big.txt"));
    if (pdf) {
        pdffix::Options o;
        o.sharedImages = 4; // 256 KiB on every page
        QVERIFY(pdffix::write(source, pdffix::markedPages(1), o));
    } else {
        QByteArray bytes;
        for (int i = 0; i < 2000; ++i)
            bytes += QByteArray(199, 'x') + '\n';
        bytes += "end\n";
        QVERIFY(writeBytes(source, bytes));
    }
    FileTask *job = makeJob(tool, disk, {source});
    if (tool == TextSplit)
        static_cast<TextSplitTask *>(job)->config.PartLine = 1000000;
    if (tool == ByteSplit)
        static_cast<FileSplitTask *>(job)->cfg.PartNum = 1;
    StepRecorder *rec = m_jobs.run(job, {source});
    QVERIFY(rec);
    QVERIFY(isFailure(rowResults(rec), 0));
    const QString said = everythingSaid(rec);
    QVERIFY2(said.contains(QStringLiteral("磁盘空间不足")), qPrintable(said));
    QCOMPARE(QDir(disk).entryList(QDir::Files | QDir::Hidden), QStringList());
}

void TestOutputSafety::killedRunnerLeavesNothing()
{
    if (jobRunnerPath().isEmpty())
        QSKIP("the job runner is not built");
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("large.bin"));
    const int parts = 256;
    const QByteArray block(1 << 20, 'z');
    {
        QFile f(source);
        QVERIFY(f.open(QIODevice::WriteOnly));
        for (int i = 0; i < parts; ++i)
            QVERIFY(f.write(block) == block.size());
    }
    const QString out = dir.filePath(QStringLiteral("out"));
    QVERIFY(QDir().mkpath(out));
    const QString json = dir.filePath(QStringLiteral("fileSplit.json"));
    QVERIFY(writeBytes(json, "{\"SplitWay\": 1, \"PartNum\": " + QByteArray::number(parts) + ", \"Path\": \""
                                 + out.toUtf8() + "\"}"));
    QProcess runner;
    runner.start(jobRunnerPath(), {QStringLiteral("fileSplit"), json, source});
    QVERIFY(runner.waitForStarted());
    QVERIFY(runner.waitForReadyRead(20000)); // the job has begun
    QTest::qWait(30);
    ::kill(pid_t(runner.processId()), SIGKILL);
    QVERIFY(runner.waitForFinished(20000));
    // Whatever was in hand is gone; every part that stands is whole.
    QCOMPARE(leftovers(dir.path()), QStringList());
    const QFileInfoList left = QDir(out).entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
    QVERIFY(left.size() < parts);
    for (const QFileInfo &part : left) {
        QVERIFY2(part.fileName().startsWith(QStringLiteral("large.bin.")), qPrintable(part.fileName()));
        QCOMPARE(part.size(), qint64(block.size()));
    }
}

QTEST_MAIN(TestOutputSafety)
#include "tst_outputsafety.moc"
