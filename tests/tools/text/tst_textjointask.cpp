// The text join job: order of the head and tail texts, sources of mixed
// encodings into UTF-8, and the failures that keep the joined file unwritten.

#include "support/jobdriver.h"
#include "task/taskmetatypes.h"
#include "texttestutil.h"
#include "tools/text/textjointask.h"

#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

using namespace texttest;

class TestTextJoinTask : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void headAndTailOrder();
    void mixedEncodingsBecomeUtf8();
    void piecesAcrossTheReadBoundary_data();
    void piecesAcrossTheReadBoundary();
    void noRows();
    void emptySource();
    void missingSourceKeepsTheTarget();
    void undecodableSourceStopsTheJoin_data();
    void undecodableSourceStopsTheJoin();
    void outputThatIsASource();
    void outputFolderMissing();
    void joinedFileThatCannotBeWrittenWhole();
    void readOnlyTargetIsNotReplaced();
    void stopLeavesNoJoinedFile();

private:
    // Copies cfg into the task and hands it to the driver with the source paths; the recorder that
    // comes back has the steps of the run.
    StepRecorder *run(TextJoinTask *task, const CfgTextJoin &cfg, const QStringList &paths);
    CfgTextJoin framed(const QString &target) const;

    JobDriver m_jobs;
};

void TestTextJoinTask::initTestCase()
{
    registerTaskMetaTypes();
}

void TestTextJoinTask::cleanup()
{
    m_jobs.reset();
}

StepRecorder *TestTextJoinTask::run(TextJoinTask *task, const CfgTextJoin &cfg, const QStringList &paths)
{
    task->config = cfg;
    return m_jobs.run(task, paths);
}

// Every head and tail is turned on with one character each, so the order of the pieces can be read
// straight off the joined file.
CfgTextJoin TestTextJoinTask::framed(const QString &target) const
{
    CfgTextJoin cfg;
    cfg.EntireFile = target;
    cfg.FileHeadAddText = true;
    cfg.FileHeadText = QStringLiteral("H");
    cfg.FileTailAddText = true;
    cfg.FileTailText = QStringLiteral("T");
    cfg.PartHeadAddText = true;
    cfg.PartHeadText = QStringLiteral("[");
    cfg.PartTailAddText = true;
    cfg.PartTailText = QStringLiteral("]");
    return cfg;
}

void TestTextJoinTask::headAndTailOrder()
{
    QTemporaryDir dir;
    QVERIFY(writeFile(dir.filePath("a.txt"), "a"));
    QVERIFY(writeFile(dir.filePath("b.txt"), "b"));
    const StepRecorder *rec =
        run(new TextJoinTask, framed(dir.filePath("joined.txt")), {dir.filePath("a.txt"), dir.filePath("b.txt")});
    QVERIFY(rec->ended());
    // A 10011/10012 pair for each of the two sources, between 10001 and 10002, and every step ends
    // with 0.
    QCOMPARE(rec->codes(), (QList<int>{10001, 10011, 10012, 10011, 10012, 10002}));
    for (const RecordedStep &s : rec->steps)
        QCOMPARE(s.result, 0);
    // File head once, then each source framed by the part head and tail, then the file tail.
    QCOMPARE(readFile(dir.filePath("joined.txt")), QByteArray("H[a][b]T"));
}

void TestTextJoinTask::mixedEncodingsBecomeUtf8()
{
    struct Source
    {
        const char *name;
        QString text;
        const char *codec;
        bool mark;
    };
    // One source for each encoding; marks are written only where mark is true.
    const Source sources[] = {
        {"gbk.txt", chineseSimplified(), "GBK", false},
        {"big5.txt", chineseTraditional(), "Big5", false},
        {"sjis.txt", japanese(), "Shift_JIS", false},
        {"latin1.txt", french(), "ISO-8859-1", false},
        {"ascii.txt", english(), "UTF-8", false},
        {"u8bom.txt", chineseSimplified(), "UTF-8", true},
        {"u16le.txt", japanese(), "UTF-16LE", true},
        {"u16be.txt", chineseTraditional(), "UTF-16BE", true},
        {"u32le.txt", french(), "UTF-32LE", true},
    };
    QTemporaryDir dir;
    QStringList paths;
    QString expected;
    for (const Source &s : sources) {
        paths << dir.filePath(QString::fromLatin1(s.name));
        QVERIFY(writeFile(paths.last(), encoded(s.text, s.codec, s.mark)));
        expected += s.text;
    }
    CfgTextJoin cfg;
    cfg.EntireFile = dir.filePath("joined.txt");
    const StepRecorder *rec = run(new TextJoinTask, cfg, paths);
    QVERIFY(rec->ended());
    // Only the final step is checked; it ends with 0.
    QCOMPARE(rec->steps.last().result, 0);
    const QByteArray bytes = readFile(cfg.EntireFile);
    // Every source becomes UTF-8 in the joined file, in the order of the paths.
    QCOMPARE(bytes, expected.toUtf8());
    // The UTF-8 source had a mark, but the joined file carries none, neither at its top nor where
    // that source begins.
    QVERIFY(!bytes.contains("\xEF\xBB\xBF"));
}

// Pieces are read 10 MiB at a time; a character cut by that boundary is
// still joined whole.
void TestTextJoinTask::piecesAcrossTheReadBoundary_data()
{
    QTest::addColumn<QByteArray>("codec");
    QTest::newRow("gb18030") << QByteArray("GB18030");
    QTest::newRow("utf-8") << QByteArray("UTF-8");
}

void TestTextJoinTask::piecesAcrossTheReadBoundary()
{
    QFETCH(QByteArray, codec);
    const bool utf8 = codec == "UTF-8";
    // Whether a character begins at the byte (the texts hold no four-byte GB18030 characters).
    const auto startsCharacter = [utf8](const QByteArray &bytes, qint64 at) {
        if (utf8)
            return (uchar(bytes.at(at)) & 0xC0) != 0x80;
        qint64 i = 0;
        while (i < at)
            i += uchar(bytes.at(i)) < 0x80 ? 1 : 2;
        return i == at;
    };
    const QString line = chineseSimplified();
    // Enough copies of the text to pass the first piece by more than one copy.
    const int lines = int(TextJoinIo::PieceBytes / encoded(line, codec.constData()).size()) + 2;
    QString text;
    QByteArray bytes;
    // Letters in front until the boundary falls inside a character.
    for (int letters = 0; letters < 3; ++letters) {
        text = QString(letters, QLatin1Char('x')) + line.repeated(lines);
        bytes = encoded(text, codec.constData());
        if (!startsCharacter(bytes, TextJoinIo::PieceBytes))
            break;
    }
    QVERIFY(!startsCharacter(bytes, TextJoinIo::PieceBytes));

    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("long.txt"));
    QVERIFY(writeFile(source, bytes));
    CfgTextJoin cfg;
    cfg.EntireFile = dir.filePath("joined.txt");
    const StepRecorder *rec = run(new TextJoinTask, cfg, {source});
    QVERIFY(rec->ended());
    QCOMPARE(rec->steps.last().result, 0);
    // The joined file must be the text whole, with the cut character put back together.
    QVERIFY(readFile(cfg.EntireFile) == text.toUtf8());
}

void TestTextJoinTask::noRows()
{
    QTemporaryDir dir;
    const StepRecorder *rec = run(new TextJoinTask, framed(dir.filePath("joined.txt")), {});
    QVERIFY(rec->ended());
    // No rows: only the first and last codes, and the file holds just the file head and tail.
    QCOMPARE(rec->codes(), (QList<int>{10001, 10002}));
    QCOMPARE(readFile(dir.filePath("joined.txt")), QByteArray("HT"));
}

void TestTextJoinTask::emptySource()
{
    QTemporaryDir dir;
    QVERIFY(writeFile(dir.filePath("empty.txt"), QByteArray()));
    QVERIFY(writeFile(dir.filePath("b.txt"), "b"));
    const StepRecorder *rec = run(new TextJoinTask, framed(dir.filePath("joined.txt")),
                                  {dir.filePath("empty.txt"), dir.filePath("b.txt")});
    QVERIFY(rec->ended());
    QCOMPARE(rec->steps.last().result, 0);
    // An empty source still gets its part head and tail.
    QCOMPARE(readFile(dir.filePath("joined.txt")), QByteArray("H[][b]T"));
}

void TestTextJoinTask::missingSourceKeepsTheTarget()
{
    QTemporaryDir dir;
    QVERIFY(writeFile(dir.filePath("a.txt"), "a"));
    QVERIFY(writeFile(dir.filePath("c.txt"), "c"));
    QVERIFY(writeFile(dir.filePath("joined.txt"), "from before"));
    const StepRecorder *rec = run(new TextJoinTask, framed(dir.filePath("joined.txt")),
                                  {dir.filePath("a.txt"), dir.filePath("gone.txt"), dir.filePath("c.txt")});
    QVERIFY(rec->ended());
    // The third row is not begun.
    QCOMPARE(rec->codes(), (QList<int>{10001, 10011, 10012, 10011, 10012, 10002}));
    const QList<RecordedStep> ends = rec->rowEnds();
    QCOMPARE(ends.at(0).result, 0);
    QCOMPARE(ends.at(1).result, -1);
    QVERIFY2(ends.at(1).message.startsWith(QStringLiteral("无法打开文件")), qPrintable(ends.at(1).message));
    const RecordedStep end = rec->steps.last();
    QCOMPARE(end.result, -1);
    // The final message repeats the failed row's message and then adds the note that the joined
    // file was not saved.
    QVERIFY2(end.message.startsWith(ends.at(1).message) && end.message.endsWith(QStringLiteral("合并后的文件没有保存。")),
             qPrintable(end.message));
    QCOMPARE(readFile(dir.filePath("joined.txt")), QByteArray("from before"));
    // The old target is kept and no other file is left beside it.
    QCOMPARE(filesIn(dir.path()), (QStringList{"a.txt", "c.txt", "joined.txt"}));
}

void TestTextJoinTask::undecodableSourceStopsTheJoin_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");
    const QByteArray gbk = encoded(chineseSimplified(), "GBK");
    const QByteArray utf8 = encoded(chineseSimplified(), "UTF-8");
    // The GBK source is reported under the name GB18030.
    QTest::newRow("gbk with a stray pair") << gbk.left(50) + "\xFF\xFE" + gbk.mid(50) << "不能按GB18030编码读出";
    QTest::newRow("utf-8 with a stray byte") << utf8.left(50) + "\xFF" + utf8.mid(50) << "不能按UTF-8编码读出";
    // The last two bytes are cut off, so the final character is left incomplete.
    QTest::newRow("utf-8 cut at the end") << utf8.left(utf8.size() - 2) << "末尾的字符不完整";
    // The first piece ends with E4, which needs two continuation bytes, but the next piece begins
    // with 'A'; the bad sequence only shows up across the boundary.
    QTest::newRow("utf-8 broken across pieces")
        << QByteArray(int(TextJoinIo::PieceBytes) - 1, 'x') + "\xE4" + "ABC\n" << "不能按UTF-8编码读出";
    // In UTF-16LE each ASCII letter is followed by a zero byte; without a mark the row is expected
    // to fail rather than join those bytes as text.
    QTest::newRow("utf-16 without mark") << encoded(english(), "UTF-16LE") << "空字符";
}

void TestTextJoinTask::undecodableSourceStopsTheJoin()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    QTemporaryDir dir;
    QVERIFY(writeFile(dir.filePath("a.txt"), encoded(chineseSimplified(), "GBK")));
    QVERIFY(writeFile(dir.filePath("b.txt"), bytes));
    CfgTextJoin cfg;
    cfg.EntireFile = dir.filePath("joined.txt");
    const StepRecorder *rec = run(new TextJoinTask, cfg, {dir.filePath("a.txt"), dir.filePath("b.txt")});
    QVERIFY(rec->ended());
    QCOMPARE(rec->rowEnds().at(0).result, 0);
    QCOMPARE(rec->rowEnds().at(1).result, -1);
    QVERIFY2(rec->rowEnds().at(1).message.contains(message), qPrintable(rec->rowEnds().at(1).message));
    QCOMPARE(rec->steps.last().result, -1);
    // Row one worked, yet the failure of row two leaves no joined file and nothing else in the
    // folder.
    QVERIFY(!QFile::exists(cfg.EntireFile));
    QCOMPARE(filesIn(dir.path()), (QStringList{"a.txt", "b.txt"}));
}

void TestTextJoinTask::outputThatIsASource()
{
    QTemporaryDir dir;
    QVERIFY(writeFile(dir.filePath("a.txt"), "a"));
    QVERIFY(writeFile(dir.filePath("b.txt"), "b"));
    QVERIFY(QFile::link(dir.filePath("b.txt"), dir.filePath("link.txt")));
    // The source itself, a symbolic link to it, and a path that passes through sub and back out to
    // a.txt; all three must be seen as a source.
    for (const QString &target : {dir.filePath("b.txt"), dir.filePath("link.txt"), dir.filePath("./sub/../a.txt")}) {
        // sub is made first so that the path through it leads to a folder that exists.
        QDir().mkpath(dir.filePath("sub"));
        const StepRecorder *rec = run(new TextJoinTask, framed(target), {dir.filePath("a.txt"), dir.filePath("b.txt")});
        QVERIFY(rec->ended());
        // The refusal comes before any row begins.
        QCOMPARE(rec->codes(), (QList<int>{10001, 10002}));
        QCOMPARE(rec->steps.last().result, -1);
        QVERIFY2(rec->steps.last().message.startsWith(QStringLiteral("合并后的文件不能是要合并的文件之一")),
                 qPrintable(rec->steps.last().message));
        QCOMPARE(readFile(dir.filePath("a.txt")), QByteArray("a"));
        QCOMPARE(readFile(dir.filePath("b.txt")), QByteArray("b"));
    }
}

void TestTextJoinTask::outputFolderMissing()
{
    QTemporaryDir dir;
    QVERIFY(writeFile(dir.filePath("a.txt"), "a"));
    const StepRecorder *rec =
        run(new TextJoinTask, framed(dir.filePath("no/such/joined.txt")), {dir.filePath("a.txt")});
    QVERIFY(rec->ended());
    QCOMPARE(rec->codes(), (QList<int>{10001, 10002}));
    QCOMPARE(rec->steps.last().result, -1);
    QVERIFY2(rec->steps.last().message.startsWith(QStringLiteral("无法创建合并后的文件")),
             qPrintable(rec->steps.last().message));
    // The missing folders are not created.
    QVERIFY(!QDir(dir.filePath("no")).exists());
}

void TestTextJoinTask::joinedFileThatCannotBeWrittenWhole()
{
    QTemporaryDir dir;
    QVERIFY(writeFile(dir.filePath("a.txt"), QByteArray(64 * 1024, 'a')));
    QVERIFY(writeFile(dir.filePath("joined.txt"), "from before"));
    const StepRecorder *rec = nullptr;
    {
        // The limit holds only inside these braces, so the reads that follow it are not affected;
        // 64 KiB of source cannot fit under 4096 bytes.
        const FileSizeLimit limit(4096);
        rec = run(new TextJoinTask, framed(dir.filePath("joined.txt")), {dir.filePath("a.txt")});
    }
    QVERIFY(rec->ended());
    QCOMPARE(rec->rowEnds().size(), 1);
    // The failed write is reported on the row, and the old joined file survives.
    QCOMPARE(rec->rowEnds().at(0).result, -1);
    QVERIFY2(rec->rowEnds().at(0).message.startsWith(QStringLiteral("写入合并后的文件失败")),
             qPrintable(rec->rowEnds().at(0).message));
    QCOMPARE(rec->steps.last().result, -1);
    QCOMPARE(readFile(dir.filePath("joined.txt")), QByteArray("from before"));
    QCOMPARE(filesIn(dir.path()), (QStringList{"a.txt", "joined.txt"}));
}

void TestTextJoinTask::readOnlyTargetIsNotReplaced()
{
    // Not for root either: the user marked the file read-only.
    QTemporaryDir dir;
    QVERIFY(writeFile(dir.filePath("a.txt"), "a"));
    QVERIFY(writeFile(dir.filePath("joined.txt"), "from before"));
    QVERIFY(QFile::setPermissions(dir.filePath("joined.txt"), QFileDevice::ReadOwner));
    const StepRecorder *rec = run(new TextJoinTask, framed(dir.filePath("joined.txt")), {dir.filePath("a.txt")});
    // Write permission is given back before any check below can leave the test early.
    QFile::setPermissions(dir.filePath("joined.txt"), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QVERIFY(rec->ended());
    QCOMPARE(rec->codes(), (QList<int>{10001, 10002}));
    QCOMPARE(rec->steps.last().result, -1);
    // The message gives both the create failure and the reason that the file is read-only.
    QVERIFY2(rec->steps.last().message.startsWith(QStringLiteral("无法创建合并后的文件"))
                 && rec->steps.last().message.contains(QStringLiteral("文件只读，不能替换")),
             qPrintable(rec->steps.last().message));
    QCOMPARE(readFile(dir.filePath("joined.txt")), QByteArray("from before"));
    QCOMPARE(filesIn(dir.path()), (QStringList{"a.txt", "joined.txt"}));
}

void TestTextJoinTask::stopLeavesNoJoinedFile()
{
    QTemporaryDir dir;
    QVERIFY(writeFile(dir.filePath("a.txt"), "a"));
    QVERIFY(writeFile(dir.filePath("b.txt"), "b"));
    QVERIFY(writeFile(dir.filePath("c.txt"), "c"));
    // A stop asked for once the second source has been joined.
    auto *task = new TextJoinTask;
    // Asks for the stop at the second row end, so the third row is never begun.
    stopAtStep(task, StepItemEnd, 2);
    const StepRecorder *rec = run(task, framed(dir.filePath("joined.txt")),
                                  {dir.filePath("a.txt"), dir.filePath("b.txt"), dir.filePath("c.txt")});
    QVERIFY(rec->ended());
    QCOMPARE(rec->codes(), (QList<int>{10001, 10011, 10012, 10011, 10012, 10002}));
    // A join cut short is not the file asked for: no file under its name.
    QCOMPARE(rec->steps.last().result, 1);
    QCOMPARE(filesIn(dir.path()), (QStringList{"a.txt", "b.txt", "c.txt"}));
}

QTEST_MAIN(TestTextJoinTask)
#include "tst_textjointask.moc"
