// What every job owes the user's files: nothing listed is replaced, two
// sources never overwrite each other's outputs (not through a link, nor
// through another spelling on a case-insensitive file system), a file
// marked read-only is kept, only regular files are read and a file whose
// size reads 0 is read to its end, a backslash is part of a name and a name
// without an extension stays one, a failed write says why and leaves
// nothing under a final name, the end says how many rows failed, and a job
// that is killed leaves nothing that the next run does not clear.

#include "support/jobdriver.h"
#include "support/fatdisk.h"
#include "support/smalldisk.h"
#include "support/runnerdriver.h"
#include "support/testfiles.h"
#include "tarnivel/pdffixtures.h"
#include "task/taskmetatypes.h"
#include "task/taskobject.h"
#include "tools/file/filesplittask.h"
#include "tools/pdf/pdfsplittask.h"
#include "tools/text/textsplittask.h"

#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// PdfPages saves whole pages, one to a part; PdfCut saves no whole pages and cuts each page in
// two.
enum Tool { ByteSplit, TextSplit, PdfPages, PdfCut };

// The tool's job splitting every file into parts of one line, page or
// piece, or into two byte-level parts, into folder.
FileTask *makeJob(Tool tool, const QString &folder, const QStringList &files)
{
    // Only the PDF task takes the files into its cfg; the byte and text tasks get the list only
    // through the driver's run call.
    switch (tool) {
    case ByteSplit: {
        auto *task = new FileSplitTask;
        task->cfg.Path = folder;
        // Two byte-level parts; their names carry the part count and then the index, as in
        // a.txt.02-01.part.
        task->cfg.SplitWay = 1;
        task->cfg.PartNum = 2;
        return task;
    }
    case TextSplit: {
        auto *task = new TextSplitTask;
        task->config.Path = folder;
        // One line to a part; the parts are numbered .01, .02 and so on before the extension.
        task->config.SplitWay = 3;
        task->config.PartLine = 1;
        return task;
    }
    case PdfPages:
    case PdfCut: {
        auto *task = new PdfSplitTask;
        task->cfg.splitFiles = files;
        task->cfg.SavePath = folder;
        // WholePage and InPage are exclusive here, and the vertical count of 2 is read only by the
        // cut.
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
    // A PDF source is really written at scratch to get its bytes; mkpath makes room for the d1 or
    // d2 folders, and an empty array comes back when the write fails.
    if (tool == PdfPages || tool == PdfCut) {
        QDir().mkpath(QFileInfo(scratch).absolutePath());
        if (!pdffix::write(scratch, pdffix::markedPages(n, width, 800)))
            return QByteArray();
        return fileBytes(scratch);
    }
    QByteArray bytes;
    // Each line starts with width, so sources of width 600 and 300 differ byte for byte:
    // "600-line-0\n" against "300-line-0\n".
    for (int i = 0; i < n; ++i)
        bytes += QByteArray::number(width) + "-line-" + QByteArray::number(i) + "\n";
    return bytes;
}

// Path to bytes, taken before and after a run to prove that listed sources are unchanged.
QMap<QString, QByteArray> snapshot(const QStringList &files)
{
    QMap<QString, QByteArray> bytes;
    for (const QString &f : files)
        bytes.insert(f, fileBytes(f));
    return bytes;
}

// The message steps and the rows' and the job's end messages.
bool isFailure(const QList<int> &results, int row) { return row < results.size() && results.at(row) < 0; }

// The tools as the job runner drives them, joins included.
enum RunTool { RunByteSplit, RunTextSplit, RunPdfPages, RunPdfCut, RunByteJoin, RunTextJoin, RunPdfJoin };

bool isPdf(RunTool tool) { return tool == RunPdfPages || tool == RunPdfCut || tool == RunPdfJoin; }
// Relies on the enum order: every join follows RunByteJoin.
bool isJoin(RunTool tool) { return tool >= RunByteJoin; }

QString runnerKey(RunTool tool)
{
    // Indexed by RunTool value, so the order here must follow the enum; both PDF split tools use
    // "pdfSplit" and differ only in their section.
    static const char *keys[] = {"fileSplit", "textSplit", "pdfSplit", "pdfSplit", "fileJoin", "textJoin", "pdfJoin"};
    return QLatin1String(keys[tool]);
}

// The section that splits into folder, every line, page or half a file a
// part (a page cut in two), or joins into the file out.
QJsonObject runnerSection(RunTool tool, const QString &out)
{
    switch (tool) {
    case RunByteSplit:
        return {{"SplitWay", 1}, {"PartNum", 2}, {"Path", out}};
    case RunTextSplit:
        return {{"SplitWay", 3}, {"PartLine", 1}, {"Path", out}};
    case RunPdfPages:
        return {{"SavePath", out}, {"WholePage", true}, {"EachPage", true}, {"EachCount", 1}};
    case RunPdfCut:
        // WholePage false with the cut on: each page gives two pieces, and no whole pages are
        // saved.
        return {{"SavePath", out}, {"WholePage", false}, {"InPage", true}, {"VerticalSplit", true}, {"VerticalCount", 2}};
    case RunByteJoin:
        return {{"Path", out}};
    case RunTextJoin:
        return {{"EntireFile", out}};
    case RunPdfJoin:
        return {{"SaveFilePath", out}, {"WholePage", true}};
    }
    return {};
}

// A source of two lines or pages, marked by tag.
bool writeSource(RunTool tool, const QString &path, const QString &tag)
{
    if (isPdf(tool)) {
        QList<pdffix::Page> pages = pdffix::markedPages(2);
        for (pdffix::Page &p : pages)
            p.texts[0].text = tag + p.texts[0].text;
        return pdffix::write(path, pages);
    }
    return writeBytes(path, tag.toUtf8() + " line 1\n" + tag.toUtf8() + " line 2\n");
}

QString sourceName(RunTool tool, const QString &base)
{
    // base may itself hold a folder, as in "d1/Data".
    return base + (isPdf(tool) ? QStringLiteral(".pdf") : QStringLiteral(".txt"));
}

// The name of the first output the tool makes of a source called base.
QString firstOutput(RunTool tool, const QString &base)
{
    switch (tool) {
    case RunByteSplit:
        // The byte split keeps the whole source name, extension included, before its numbers; the
        // text split puts .01 before the extension.
        return base + QStringLiteral(".txt.02-01.part");
    case RunTextSplit:
        return base + QStringLiteral(".01.txt");
    case RunPdfPages:
        return base + QStringLiteral(".1-1-1.pdf");
    case RunPdfCut:
        // Two pages each cut in two give 4 pieces in a single file, hence 1-1-4.
        return base + QStringLiteral(".1-1-4.pdf");
    default:
        // For a join the base is ignored: the output is joined.pdf or joined.txt.
        return isPdf(tool) ? QStringLiteral("joined.pdf") : QStringLiteral("joined.txt");
    }
}

struct RunnerRun
{
    int exitCode = 0;
    QStringList lines;
    QString said() const { return lines.join(QLatin1Char('\n')); }
    // value() gives an empty string when there are no lines, instead of failing on index -1.
    QString endLine() const { return lines.value(lines.size() - 1); }
};

// Runs tool on files, into folder (a split) or into folder's first output (a join).
RunnerRun runTool(RunTool tool, const QString &scratch, const QString &folder, const QStringList &files)
{
    RunnerRun run;
    // The document tools write into a folder that is there, as their forms check.
    QDir().mkpath(folder);
    // A join writes one file, folder/joined.xxx, which firstOutput gives for an empty base.
    const QString out = isJoin(tool) ? folder + QLatin1Char('/') + firstOutput(tool, QString()) : folder;
    run.exitCode = runJobRunner(scratch, runnerKey(tool), runnerSection(tool, out), files, &run.lines);
    return run;
}

// What an output holds, to compare: the bytes, or a document's page texts.
QByteArray contentOf(RunTool tool, const QString &path)
{
    // Documents are compared by their page texts joined with |, not by their bytes.
    return isPdf(tool) ? pdffix::pageTexts(path).join(QLatin1Char('|')).toUtf8() : fileBytes(path);
}

} // namespace

Q_DECLARE_METATYPE(RunTool)

Q_DECLARE_METATYPE(Tool)

static void addRunTools(bool joins)
{
    QTest::addColumn<RunTool>("tool");
    QTest::newRow("byte split") << RunByteSplit;
    QTest::newRow("text split") << RunTextSplit;
    QTest::newRow("pdf pages") << RunPdfPages;
    QTest::newRow("pdf cut") << RunPdfCut;
    // joins false leaves out the three join rows.
    if (!joins)
        return;
    QTest::newRow("byte join") << RunByteJoin;
    QTest::newRow("text join") << RunTextJoin;
    QTest::newRow("pdf join") << RunPdfJoin;
}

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
    void killedRunnerLeavesNothing_data();
    void killedRunnerLeavesNothing();
    void readOnlyOutputIsKept_data();
    void readOnlyOutputIsKept();
    void linkToAWrittenOutputIsRefused_data();
    void linkToAWrittenOutputIsRefused();
    void caseInsensitiveNamesAreOneFile_data();
    void caseInsensitiveNamesAreOneFile();
    void endCountsTheFailedRows_data();
    void endCountsTheFailedRows();
    void nameWithoutExtension_data();
    void nameWithoutExtension();
    void sizeThatReadsZero_data();
    void sizeThatReadsZero();
    void textSplitStoppedInMidFileSaysSo();

private:
    // Shared by every test; sameNamedSourcesKeepTheFirstParts resets it between its two runs.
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
    // The first source has one line or page of width 600, while the victim has three of width 300,
    // so the two can never match.
    QVERIFY(writeBytes(first, sourceBytes(tool, 1, 600, first)));
    QVERIFY(writeBytes(victim, sourceBytes(tool, 3, 300, victim)));
    const QStringList files{first, victim};
    const auto before = snapshot(files);

    StepRecorder *rec = m_jobs.run(makeJob(tool, dir.path(), files), files);
    QVERIFY(rec);
    QCOMPARE(snapshot(files), before);
    const QList<int> results = rowResults(rec);
    // The first row must fail, and the message is printed on failure.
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
    // Same file name in two folders, both split into one out folder: the second source's parts
    // would get the first one's names.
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
    // The reference: the first source alone, split into its own folder; the driver is reset so
    // that the real run starts fresh.
    QVERIFY(m_jobs.run(makeJob(tool, alone.path(), {one}), {one}));
    const QStringList parts = QDir(alone.path()).entryList(QDir::Files);
    QVERIFY(!parts.isEmpty());
    m_jobs.reset();

    StepRecorder *rec = m_jobs.run(makeJob(tool, out, files), files);
    QVERIFY(rec);
    QCOMPARE(snapshot(files), before);
    const QList<int> results = rowResults(rec);
    // The first row succeeds and the second must fail rather than replace the first one's parts.
    QCOMPARE(results.value(0), 0);
    QVERIFY2(isFailure(results, 1), qPrintable(stepMessages(rec).join('\n')));
    for (const QString &part : parts) {
        // PDF parts are compared by page sizes: widths 600 and 300 tell which source a part came
        // from.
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
    // The driver waits up to 5 s, but the refusal must come within 1 s; reading a FIFO that no
    // writer has opened would wait.
    StepRecorder *rec = m_jobs.run(makeJob(tool, dir.filePath(QStringLiteral("out")), {source}), {source}, 5000);
    QVERIFY2(rec, "the job did not end");
    QVERIFY(timer.elapsed() < 1000);
    QVERIFY(isFailure(rowResults(rec), 0));
    const QString said = everythingSaid(rec);
    QVERIFY2(said.contains(QStringLiteral("普通文件")), qPrintable(said));
    // Nothing, hidden files included, is written into out.
    QCOMPARE(QDir(dir.filePath(QStringLiteral("out"))).entryList(QDir::Files | QDir::Hidden), QStringList());
}

void TestOutputSafety::backslashIsPartOfTheName_data()
{
    QTest::addColumn<Tool>("tool");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("part");
    QTest::addColumn<QString>("folder");
    // The backslash stays inside the part's name.
    QTest::newRow("byte split") << ByteSplit << "back\\slash.txt" << "back\\slash.txt.02-01.part" << "out";
    QTest::newRow("text split") << TextSplit << "back\\slash.txt" << "back\\slash.01.txt" << "out";
    // Not the neighbour "slash.txt" nor "lead.txt", not the sibling folder "out".
    QTest::newRow("byte split, at the start") << ByteSplit << "\\slash.txt" << "\\slash.txt.02-01.part" << "out";
    QTest::newRow("text split, at the start") << TextSplit << "\\slash.txt" << "\\slash.01.txt" << "out";
    // The folder's own name ends in a backslash; no folder named plain "out" may appear.
    QTest::newRow("byte split, folder") << ByteSplit << "back\\slash.txt" << "back\\slash.txt.02-01.part" << "out\\";
    QTest::newRow("text split, folder") << TextSplit << "back\\slash.txt" << "back\\slash.01.txt" << "out\\";
}

void TestOutputSafety::backslashIsPartOfTheName()
{
    QFETCH(Tool, tool);
    QFETCH(QString, name);
    QFETCH(QString, part);
    QFETCH(QString, folder);
    QTemporaryDir dir;
    const QString source = dir.filePath(name);
    // Someone else's file that a backslash taken as a separator would name.
    const QString other = dir.filePath(QStringLiteral("slash.txt"));
    QVERIFY(writeBytes(source, "mine 1\nmine 2\n"));
    QVERIFY(writeBytes(other, "other 1\nother 2\n"));
    const QString out = dir.filePath(folder);
    StepRecorder *rec = m_jobs.run(makeJob(tool, out, {source}), {source});
    QVERIFY(rec);
    // The single row succeeds.
    QCOMPARE(rowResults(rec), QList<int>{0});
    // Only the rows whose folder is "out" may create that folder.
    QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("out"))) || folder == QLatin1String("out"));
    // On failure, the names found in the folder are printed.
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
    // A 64 KiB file system, mounted only when the test runs as root.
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
        // 2000 lines of 200 bytes plus "end\n", about 400 KB, far more than the disk holds.
        for (int i = 0; i < 2000; ++i)
            bytes += QByteArray(199, 'x') + '\n';
        bytes += "end\n";
        QVERIFY(writeBytes(source, bytes));
    }
    FileTask *job = makeJob(tool, disk, {source});
    // One part holds the whole text, so the first part's write already runs out of space.
    if (tool == TextSplit)
        static_cast<TextSplitTask *>(job)->config.PartLine = 1000000;
    // A single byte-level part, the whole file.
    if (tool == ByteSplit)
        static_cast<FileSplitTask *>(job)->cfg.PartNum = 1;
    StepRecorder *rec = m_jobs.run(job, {source});
    QVERIFY(rec);
    QVERIFY(isFailure(rowResults(rec), 0));
    const QString said = everythingSaid(rec);
    QVERIFY2(said.contains(QStringLiteral("磁盘空间不足")), qPrintable(said));
    // The part that was partly written is gone, hidden files included.
    QCOMPARE(QDir(disk).entryList(QDir::Files | QDir::Hidden), QStringList());
}

void TestOutputSafety::killedRunnerLeavesNothing_data()
{
    QTest::addColumn<Tool>("tool");
    QTest::newRow("byte split") << ByteSplit;
    QTest::newRow("text split") << TextSplit;
    QTest::newRow("pdf pages") << PdfPages;
}

void TestOutputSafety::killedRunnerLeavesNothing()
{
    QFETCH(Tool, tool);
    if (jobRunnerPath().isEmpty())
        QSKIP("the job runner is not built");
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("out"));
    QVERIFY(QDir().mkpath(out));
    QString source;
    QString key;
    QJsonObject section;
    // Big enough to be killed at work: every part of one size, or of one page.
    int parts = 64;
    qint64 partBytes = 0;
    if (tool == ByteSplit) {
        // Many small parts: the kernel copies a large one too fast to be caught.
        source = dir.filePath(QStringLiteral("large.bin"));
        parts = 1024;
        // 64 KiB parts × 1024 = 64 MiB of source.
        partBytes = 64 << 10;
        QVERIFY(writeBytes(source, QByteArray(partBytes * parts, 'z')));
        key = QStringLiteral("fileSplit");
        section = {{"SplitWay", 1}, {"PartNum", parts}, {"Path", out}};
    } else if (tool == TextSplit) {
        // Its parts are written fast: many small ones keep it at work.
        source = dir.filePath(QStringLiteral("large.txt"));
        // A 64-byte line × 20000 = 1,280,000 bytes, each line its own 64-byte part.
        const QByteArray line = QByteArray(63, 'y') + '\n';
        parts = 20000;
        partBytes = line.size();
        QVERIFY(writeBytes(source, line.repeated(parts)));
        key = QStringLiteral("textSplit");
        section = {{"SplitWay", 3}, {"PartLine", 1}, {"Path", out}};
    } else {
        source = dir.filePath(QStringLiteral("large.pdf"));
        QVERIFY(pdffix::write(source, pdffix::markedPages(400)));
        key = QStringLiteral("pdfSplit");
        section = {{"SavePath", out}, {"WholePage", true}, {"EachPage", true}, {"EachCount", 1}};
    }
    const QString json = dir.filePath(key + QStringLiteral(".json"));
    // The runner takes the key, the JSON file holding the section, and the source as its
    // arguments.
    QVERIFY(writeBytes(json, QJsonDocument(section).toJson()));

    QProcess runner;
    runner.start(jobRunnerPath(), {key, json, source});
    QVERIFY(runner.waitForStarted());
    // Killed once it is at work on its parts.
    QElapsedTimer timer;
    timer.start();
    // Polls every 5 ms until two final files stand in out, for 60 s at most, or until the runner
    // has ended on its own.
    while (QDir(out).entryList(QDir::Files).size() < 2 && timer.elapsed() < 60000
           && runner.state() == QProcess::Running)
        QTest::qWait(5);
    const qint64 pid = runner.processId();
    QVERIFY(pid > 0);
    ::kill(pid_t(pid), SIGKILL);
    QVERIFY(runner.waitForFinished(20000));

    // Whatever stands under a final name is whole.
    const auto checkWhole = [&](const QStringList &names) {
        for (const QString &name : names) {
            const QString part = QDir(out).filePath(name);
            if (tool == PdfPages)
                QVERIFY2(pdffix::pageCount(part) == 1, qPrintable(name));
            else
                QVERIFY2(QFileInfo(part).size() == partBytes, qPrintable(name));
        }
    };
    const QStringList left = QDir(out).entryList(QDir::Files);
    // Killed before the end: fewer files than the full count.
    QVERIFY(left.size() < (tool == PdfPages ? 400 : parts));
    checkWhole(left);
    // Where temporaries have names (a file system without unnamed files),
    // the killed job's would stand here; the next run into the folder
    // clears them, files and folders alike.
    const QString deadFile = QStringLiteral("%1/.tessellon-%2-abcdefghij.part").arg(out).arg(pid);
    const QString deadFolder = QStringLiteral("%1/.tessellon-%2-klmnopqrst").arg(out).arg(pid);
    QVERIFY(writeBytes(deadFile, "half"));
    QVERIFY(writeBytes(deadFolder + QStringLiteral("/lu1.tmp"), "office"));
    QStringList lines;
    // The rerun must succeed even though the killed run's parts already stand under the same
    // names, and it may take up to 600 s.
    QCOMPARE(runJobRunner(dir.path(), key, section, {source}, &lines, 600000), 0);
    QCOMPARE(leftovers(dir.path()), QStringList());
    QVERIFY(!QFileInfo::exists(deadFolder));
    const QStringList all = QDir(out).entryList(QDir::Files | QDir::Hidden);
    // After the rerun, every part is there and whole.
    QCOMPARE(all.size(), tool == PdfPages ? 400 : parts);
    checkWhole(all);
}

void TestOutputSafety::readOnlyOutputIsKept_data()
{
    addRunTools(true);
}

void TestOutputSafety::readOnlyOutputIsKept()
{
    QFETCH(RunTool, tool);
    QTemporaryDir dir;
    const QString source = dir.filePath(sourceName(tool, QStringLiteral("a")));
    QVERIFY(writeSource(tool, source, QStringLiteral("A")));
    const QString out = dir.filePath(QStringLiteral("out"));
    const QString kept = out + QLatin1Char('/') + firstOutput(tool, QStringLiteral("a"));
    QVERIFY(writeBytes(kept, "the user's, marked read-only"));
    // Read-only for owner and group: the run must exit with 1, say why, and leave the bytes as
    // they were; the end line must start with 10002 and a negative result.
    QVERIFY(QFile::setPermissions(kept, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
    // Whoever runs the job, root included.
    const RunnerRun run = runTool(tool, dir.path(), out, {source});
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.said().contains(QStringLiteral("文件只读，不能替换")), qPrintable(run.said()));
    QVERIFY2(run.endLine().startsWith(QStringLiteral("10002\t-")), qPrintable(run.endLine()));
    QCOMPARE(fileBytes(kept), QByteArray("the user's, marked read-only"));
    QCOMPARE(leftovers(dir.path()), QStringList());
}

void TestOutputSafety::linkToAWrittenOutputIsRefused_data()
{
    addRunTools(false);
}

void TestOutputSafety::linkToAWrittenOutputIsRefused()
{
    QFETCH(RunTool, tool);
    QTemporaryDir dir;
    const QString a = dir.filePath(sourceName(tool, QStringLiteral("a")));
    const QString b = dir.filePath(sourceName(tool, QStringLiteral("b")));
    QVERIFY(writeSource(tool, a, QStringLiteral("A")));
    QVERIFY(writeSource(tool, b, QStringLiteral("B")));
    QTemporaryDir alone;
    // The reference outputs of a alone.
    QCOMPARE(runTool(tool, dir.path(), alone.path(), {a}).exitCode, 0);
    // The name b's first output gets leads to a's first output.
    const QString out = dir.filePath(QStringLiteral("out"));
    QVERIFY(QDir().mkpath(out));
    // A relative link: b's first output name leads to a's first output in the same folder. a is
    // written first, so following the link would replace a's output with b's.
    QVERIFY(QFile::link(firstOutput(tool, QStringLiteral("a")), out + QLatin1Char('/') + firstOutput(tool, QStringLiteral("b"))));
    const RunnerRun run = runTool(tool, dir.path(), out, {a, b});
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.said().contains(QStringLiteral("不能覆盖")), qPrintable(run.said()));
    QVERIFY2(run.endLine().startsWith(QStringLiteral("10002\t-1\t完成，有1个文件失败。")), qPrintable(run.endLine()));
    // Every output of a in out matches the reference, so the link was not written through.
    for (const QString &name : QDir(alone.path()).entryList(QDir::Files))
        QCOMPARE(contentOf(tool, out + QLatin1Char('/') + name), contentOf(tool, alone.filePath(name)));
    QCOMPARE(leftovers(dir.path()), QStringList());
}

void TestOutputSafety::caseInsensitiveNamesAreOneFile_data()
{
    addRunTools(false);
}

void TestOutputSafety::caseInsensitiveNamesAreOneFile()
{
    QFETCH(RunTool, tool);
    QTemporaryDir dir;
    const QString stick = dir.filePath(QStringLiteral("stick"));
    QVERIFY(QDir().mkpath(stick));
    // A case-insensitive FAT file system mounted at stick; the test is skipped, with the reason,
    // when there is none.
    const FatDisk fat(stick);
    if (!fat.mounted())
        QSKIP(qPrintable(QStringLiteral("no FAT file system to try: ") + fat.whyNot()));
    // "Data" and "data" in separate folders: on FAT their outputs' names are one file.
    const QString one = dir.filePath(QStringLiteral("d1/") + sourceName(tool, QStringLiteral("Data")));
    const QString two = dir.filePath(QStringLiteral("d2/") + sourceName(tool, QStringLiteral("data")));
    QVERIFY(writeSource(tool, one, QStringLiteral("ONE")));
    QVERIFY(writeSource(tool, two, QStringLiteral("TWO")));
    QTemporaryDir alone;
    QCOMPARE(runTool(tool, dir.path(), alone.path(), {one}).exitCode, 0);

    const RunnerRun run = runTool(tool, dir.path(), stick, {one, two});
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.said().contains(QStringLiteral("不能覆盖")), qPrintable(run.said()));
    QVERIFY2(run.endLine().startsWith(QStringLiteral("10002\t-1\t完成，有1个文件失败。")), qPrintable(run.endLine()));
    // The first source's outputs are its own, under the names it gave them.
    for (const QString &name : QDir(alone.path()).entryList(QDir::Files))
        QCOMPARE(contentOf(tool, stick + QLatin1Char('/') + name), contentOf(tool, alone.filePath(name)));
    QCOMPARE(leftovers(stick), QStringList());
}

void TestOutputSafety::endCountsTheFailedRows_data()
{
    addRunTools(false);
}

void TestOutputSafety::endCountsTheFailedRows()
{
    QFETCH(RunTool, tool);
    QTemporaryDir dir;
    const QString good = dir.filePath(sourceName(tool, QStringLiteral("good")));
    QVERIFY(writeSource(tool, good, QStringLiteral("G")));
    // The last row succeeds; the end still tells of the two before it.
    const RunnerRun run = runTool(tool, dir.path(), dir.filePath(QStringLiteral("out")),
                                  {dir.filePath(QStringLiteral("gone.pdf")), dir.filePath(QStringLiteral("gone.txt")), good});
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.endLine(), QStringLiteral("10002\t-1\t完成，有2个文件失败。"));
}

void TestOutputSafety::nameWithoutExtension_data()
{
    QTest::addColumn<RunTool>("tool");
    QTest::addColumn<QStringList>("names");
    // Without an extension, each tool appends only its numbers: .02-01.part, .01, 1-1-1 with no
    // .pdf, and a single 1-1-4 for the cut.
    QTest::newRow("byte split") << RunByteSplit << QStringList{"scan.02-01.part", "scan.02-02.part"};
    QTest::newRow("text split") << RunTextSplit << QStringList{"scan.01", "scan.02"};
    QTest::newRow("pdf pages") << RunPdfPages << QStringList{"scan.1-1-1", "scan.2-2-2"};
    QTest::newRow("pdf cut") << RunPdfCut << QStringList{"scan.1-1-4"};
}

void TestOutputSafety::nameWithoutExtension()
{
    QFETCH(RunTool, tool);
    QFETCH(QStringList, names);
    QTemporaryDir dir;
    // The dot in the folder "in.d" must not be taken for the file's extension.
    const QString source = dir.filePath(QStringLiteral("in.d/scan"));
    QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("in.d"))));
    QVERIFY(writeSource(tool, source, QStringLiteral("S")));
    const QString out = dir.filePath(QStringLiteral("out"));
    const RunnerRun run = runTool(tool, dir.path(), out, {source});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(QDir(out).entryList(QDir::Files | QDir::Hidden, QDir::Name), names);
}

void TestOutputSafety::sizeThatReadsZero_data()
{
    QTest::addColumn<RunTool>("tool");
    QTest::newRow("byte split") << RunByteSplit;
    QTest::newRow("text split") << RunTextSplit;
    QTest::newRow("pdf pages") << RunPdfPages;
}

void TestOutputSafety::sizeThatReadsZero()
{
    QFETCH(RunTool, tool);
    QFile version(QStringLiteral("/proc/version"));
    // The test needs a /proc/version whose size reads 0 while it still has content.
    if (!version.open(QIODevice::ReadOnly) || version.size() != 0)
        QSKIP("no /proc/version of size 0 here");
    // Read with readAll to its end, as the reference.
    const QByteArray bytes = version.readAll();
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("out"));
    const RunnerRun run = runTool(tool, dir.path(), out, {QStringLiteral("/proc/version")});
    const QStringList parts = QDir(out).entryList(QDir::Files, QDir::Name);
    if (tool == RunPdfPages) {
        // No PDF: refused, with why, and nothing written.
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.said().contains(QStringLiteral("打开文件失败")), qPrintable(run.said()));
        QCOMPARE(parts, QStringList());
        return;
    }
    QCOMPARE(run.exitCode, 0);
    // The parts, joined in name order, must give back every byte that was read.
    QByteArray joined;
    for (const QString &part : parts)
        joined += fileBytes(QDir(out).filePath(part));
    QCOMPARE(joined, bytes);
}

void TestOutputSafety::textSplitStoppedInMidFileSaysSo()
{
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("a.txt"));
    QVERIFY(writeBytes(source, "1\n2\n3\n"));
    auto *task = static_cast<TextSplitTask *>(makeJob(TextSplit, dir.filePath(QStringLiteral("out")), {source}));
    // Asked to stop as the file begins: its parts are planned, none written.
    stopAtStep(task, StepItemBegin);
    StepRecorder *rec = m_jobs.run(task, {source});
    QVERIFY(rec);
    // A stopped row reports 1, neither 0 nor a negative value, and nothing is written into out.
    QCOMPARE(rowResults(rec), QList<int>{1});
    const QString said = rec->rowEnds().front().message;
    QVERIFY2(said.startsWith(QStringLiteral("分割中止，共3个分块，没有写出分块")), qPrintable(said));
    QCOMPARE(QDir(dir.filePath(QStringLiteral("out"))).entryList(QDir::Files | QDir::Hidden), QStringList());
}

QTEST_MAIN(TestOutputSafety)
#include "tst_outputsafety.moc"
