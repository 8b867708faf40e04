// The Word join job on real documents through the office: order of the
// joined content, failures per row and for the whole join, passwords, the
// output never being a source or left half-written, stop, and no office
// left running.

#include "wordtestsupport.h"

#include "office/officetestsupport.h"
#include "support/jobdriver.h"
#include "support/testfiles.h"

#include "office/officeruntime.h"
#include "task/taskmetatypes.h"
#include "task/taskobject.h"
#include "tools/word/wordjointask.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// Marker texts the fixtures are built from in initTestCase: one each for a.docx, b.doc and c.odt,
// and L1 to L3 for locked.odt; checks look for these in joined files.
const QStringList kMarkers = {"A", "B", "C", "L1", "L2", "L3"};

// The non-empty paragraphs of a .docx, in order, as the text they hold.
QStringList paragraphsOf(const QString &docx)
{
    // Only the main body part of the .docx archive is read, as UTF-8, so headers, footers and
    // notes don't count here.
    const QString xml = QString::fromUtf8(zipEntry(docx, QStringLiteral("word/document.xml")));
    QStringList paragraphs;
    // Splitting at each paragraph's closing tag gives one piece per paragraph. The opening body
    // tags ride in the first piece and the trailing section tags in the last, and both lose all
    // text below.
    for (QString p : xml.split(QStringLiteral("</w:p>"))) {
        // Removing every tag leaves the paragraph's text, with its runs run together. Two sources
        // fused into one paragraph would show as "AB", not as "A" and "B".
        p.remove(QRegularExpression(QStringLiteral("<[^>]*>")));
        p = p.trimmed();
        if (!p.isEmpty())
            paragraphs << p;
    }
    return paragraphs;
}

} // namespace

class TstWordJoinTask : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void joinsInListOrder();
    void failedSourceEndsRed();
    void failedInsertLeavesTheDocumentAsItWas_data();
    void failedInsertLeavesTheDocumentAsItWas();
    void outputThatIsASourceIsRefused_data();
    void outputThatIsASourceIsRefused();
    void failedSaveKeepsTheOldOutput_data();
    void failedSaveKeepsTheOldOutput();
    void passwordOpensEncryptedSources();
    void stopSavesWhatWasJoined();
    void stopBeforeTheFirstDocumentWritesNothing();
    void officeThatCannotStartEndsRed();

private:
    // Copies cfg and sets its source list. stopNow sets the stop flag before the task starts.
    // stopAtFirst stops at the first step with code 10011. The job gets 300000 ms.
    StepRecorder *run(const CfgWordJoin &cfg, const QStringList &files, bool stopAtFirst = false, bool stopNow = false);
    CfgWordJoin options(const QString &output) const;
    QString src(const QString &name) const { return m_fixtures.filePath(name); }
    QString out(const QString &name) const { return m_dir->filePath(name); }
    /// Files of the output folder other than those named: no staging file left.
    QStringList strayFiles(const QStringList &expected) const;

    QTemporaryDir m_fixtures;
    // Made fresh in init and dropped in cleanup, so each test starts on an empty output folder
    // that strayFiles can list.
    std::unique_ptr<QTemporaryDir> m_dir;
    JobDriver m_jobs;
};

void TstWordJoinTask::initTestCase()
{
    registerTaskMetaTypes();
    QVERIFY(m_fixtures.isValid());
    QString error;
    // a.docx, b.doc and c.odt hold one marker each. locked.odt holds three under a password with
    // non-ASCII characters, so passwords must pass through unmangled.
    QVERIFY2(makeWordDocuments({
                 {src(QStringLiteral("a.docx")), {"A"}, QString(), QString()},
                 {src(QStringLiteral("b.doc")), {"B"}, QString(), QString()},
                 {src(QStringLiteral("c.odt")), {"C"}, QString(), QString()},
                 {src(QStringLiteral("locked.odt")), {"L1", "L2", "L3"}, QStringLiteral("秘密 pw"), QString()},
             },
                               &error),
             qPrintable(error));
}

void TstWordJoinTask::cleanupTestCase()
{
    // No office process may outlive the whole run, on top of the per-test check in cleanup.
    QCOMPARE(officeChildren(), QList<qint64>());
}

void TstWordJoinTask::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TstWordJoinTask::cleanup()
{
    // Clears the broken office path from officeThatCannotStartEndsRed before checking processes,
    // so a failing test can't leave it in place for the next one.
    OfficeRuntime::setOfficeProgramForTesting(QString());
    QCOMPARE(officeChildren(), QList<qint64>());
    // The job driver is reset before the folder goes, while its files still exist.
    m_jobs.reset();
    m_dir.reset();
}

CfgWordJoin TstWordJoinTask::options(const QString &output) const
{
    CfgWordJoin cfg;
    cfg.SaveFilePath = output;
    cfg.WholePage = true;
    return cfg;
}

QStringList TstWordJoinTask::strayFiles(const QStringList &expected) const
{
    // Hidden files are listed too, so a dot-named staging file left by a save still counts as
    // stray.
    QStringList names = QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString &e : expected)
        names.removeAll(e);
    return names;
}

StepRecorder *TstWordJoinTask::run(const CfgWordJoin &base, const QStringList &files, bool stopAtFirst, bool stopNow)
{
    auto *task = new WordJoinTask;
    task->cfg = base;
    task->cfg.joinFiles = files;
    if (stopNow)
        task->stopFlag.set(1);
    if (stopAtFirst)
        stopAtStep(task, 10011);
    return m_jobs.run(task, files, 300000);
}

void TstWordJoinTask::joinsInListOrder()
{
    // An older file of that name is replaced by the joined one.
    const QString output = out(QStringLiteral("joined.docx"));
    // A file already at the output path must be replaced, not appended to or refused.
    QVERIFY(writeBytes(output, "old"));
    LogCapture log;
    const QStringList files = {src(QStringLiteral("a.docx")), src(QStringLiteral("b.doc")), src(QStringLiteral("c.odt"))};
    const StepRecorder *rec = run(options(output), files);
    // Each row ends once the saved file has been read back and shows it.
    QCOMPARE(rec->codes(), (QList<int>{10001, 10011, 10011, 10011, 10003, 10012, 10003, 10012, 10003, 10012, 10002}));
    QStringList expected;
    for (const QString &f : files)
        expected << QStringLiteral("合并文件成功。") + f;
    QCOMPARE(stepMessages(rec), expected);
    QCOMPARE(rowResults(rec), (QList<int>{0, 0, 0}));
    QCOMPARE(rec->steps.last().result, 0);
    QCOMPARE(markersInDocument(output, kMarkers), (QStringList{"A", "B", "C"}));
    // Only the output itself remains: no staging file beside it.
    QCOMPARE(strayFiles({QStringLiteral("joined.docx")}), QStringList());
    // A new file's permissions, not those of a private temporary one.
    const QString probe = out(QStringLiteral("probe"));
    QVERIFY(writeBytes(probe, "x"));
    // A file just written in the same folder gives the permissions a newly created output should
    // have.
    QCOMPARE(QFile::permissions(output), QFile::permissions(probe));
    // One instance for the whole join.
    QCOMPARE(log.lines().count(QStringLiteral("启动word进程。")), 1);
    QCOMPARE(log.lines().count(QStringLiteral("新建文档。")), 1);
    QCOMPARE(log.lines().count(QStringLiteral("停止word进程。")), 1);
}

void TstWordJoinTask::failedSourceEndsRed()
{
    const QString output = out(QStringLiteral("joined.docx"));
    const QString missing = src(QStringLiteral("missing.docx"));
    const StepRecorder *rec = run(options(output), {src(QStringLiteral("a.docx")), missing, src(QStringLiteral("c.odt"))});
    // A failed row ends at once; the joined ones once the saved file is checked.
    QCOMPARE(rowResults(rec), (QList<int>{-1, 0, 0}));
    QVERIFY(rec->rowEnds().at(0).message.startsWith(QStringLiteral("合并文件失败。") + missing + QStringLiteral("（")));
    QCOMPARE(rec->steps.last().result, -1);
    // The final message counts failed sources, here 1, and the job's result is -1 even though two
    // rows joined.
    QCOMPARE(rec->steps.last().message, QStringLiteral("完成，有1个文件失败。"));
    QCOMPARE(markersInDocument(output, kMarkers), (QStringList{"A", "C"}));
}

void TstWordJoinTask::failedInsertLeavesTheDocumentAsItWas_data()
{
    QTest::addColumn<QString>("bad");
    QTest::newRow("cut short") << "short.docx";
    QTest::newRow("encrypted, no password") << "locked.odt";
}

void TstWordJoinTask::failedInsertLeavesTheDocumentAsItWas()
{
    QFETCH(QString, bad);
    const QByteArray whole = fileBytes(src(QStringLiteral("a.docx")));
    // short.docx is rebuilt in every row from the first half of a.docx; only the "cut short" row
    // uses it.
    QVERIFY(writeBytes(src(QStringLiteral("short.docx")), whole.left(whole.size() / 2)));
    const QString output = out(QStringLiteral("joined.docx"));
    const QString failing = src(bad);
    const StepRecorder *rec = run(options(output), {src(QStringLiteral("a.docx")), src(QStringLiteral("b.doc")), failing,
                                                    src(QStringLiteral("c.odt"))});
    // The failing source is third in the list but first to end, as in failedSourceEndsRed.
    QCOMPARE(rowResults(rec), (QList<int>{-1, 0, 0, 0}));
    const QString failure = rec->rowEnds().at(0).message;
    QVERIFY2(failure.startsWith(QStringLiteral("合并文件失败。") + failing + QStringLiteral("（")), qPrintable(failure));
    // The others joined in order, each paragraph whole: none fused with its
    // neighbour, no stray one where the failed source was to go.
    QCOMPARE(paragraphsOf(output), (QStringList{"A", "B", "C"}));
}

void TstWordJoinTask::outputThatIsASourceIsRefused_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("same path") << "same";
    // A symbolic link at another name points at the source, so only resolving it shows the clash.
    QTest::newRow("through a link") << "link";
    QTest::newRow("with dot components") << "dots";
}

void TstWordJoinTask::outputThatIsASourceIsRefused()
{
    QFETCH(QString, how);
    const QString source = out(QStringLiteral("a.docx"));
    QVERIFY(QFile::copy(src(QStringLiteral("a.docx")), source));
    const QByteArray before = fileBytes(source);
    QString output = source;
    if (how == QLatin1String("link")) {
        output = out(QStringLiteral("link.docx"));
        QVERIFY(QFile::link(source, output));
    } else if (how == QLatin1String("dots")) {
        // "." and "sub/.." resolve back to a.docx. The sub folder is created so that every
        // component of the path exists.
        output = m_dir->path() + QStringLiteral("/./sub/../a.docx");
        QVERIFY(QDir().mkpath(out(QStringLiteral("sub"))));
    }
    LogCapture log;
    const StepRecorder *rec = run(options(output), {src(QStringLiteral("b.doc")), source});
    // No 10011 step: nothing is joined before the refusal. The one row ending is the failure.
    QCOMPARE(rec->codes(), (QList<int>{10001, 10003, 10002}));
    QCOMPARE(rec->steps.last().result, -1);
    QCOMPARE(rec->steps.last().message, QStringLiteral("合并后的新文件不能是要合并的文件。") + output);
    // The source's bytes must be unchanged, down to the last byte.
    QCOMPARE(fileBytes(source), before);
    // The refusal comes before any office start, so the check needs no office.
    QCOMPARE(log.lines().count(QStringLiteral("启动word进程。")), 0);
}

void TstWordJoinTask::failedSaveKeepsTheOldOutput_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("existing");
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<QString>("reason");
    QTest::newRow("folder missing") << "none/joined.docx" << false << false << QStringLiteral("（文件或文件夹不存在）");
    // A format the office can't write fails at save time. The existing file keeps its old text.
    QTest::newRow("format the office cannot write") << "joined.txt" << true << false << QStringLiteral("（不能保存为.txt格式）");
    QTest::newRow("read-only earlier output") << "joined.docx" << true << true << QStringLiteral("（文件只读，不能替换）");
}

void TstWordJoinTask::failedSaveKeepsTheOldOutput()
{
    QFETCH(QString, name);
    QFETCH(bool, existing);
    QFETCH(bool, readOnly);
    QFETCH(QString, reason);
    const QString output = out(name);
    if (existing)
        QVERIFY(writeBytes(output, "old joined text"));
    // Owner and group may only read, so replacing the earlier output fails.
    if (readOnly)
        QVERIFY(QFile::setPermissions(output, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
    const StepRecorder *rec = run(options(output), {src(QStringLiteral("a.docx"))});
    // Nothing was written, so no row is reported joined.
    QCOMPARE(rowResults(rec), QList<int>{-1});
    QCOMPARE(rec->steps.last().result, -1);
    QCOMPARE(rec->steps.last().message, QStringLiteral("保存文件失败。") + output + reason);
    if (existing)
        QCOMPARE(fileBytes(output), QByteArray("old joined text"));
    else
        QVERIFY(!QFile::exists(output));
    // Whatever fails, no staging file is left: the folder holds only the old output, or nothing.
    QCOMPARE(strayFiles(existing ? QStringList{name} : QStringList()), QStringList());
}

void TstWordJoinTask::passwordOpensEncryptedSources()
{
    CfgWordJoin cfg = options(out(QStringLiteral("joined.odt")));
    cfg.FileHasPassword = true;
    cfg.FilePassword = QStringLiteral("秘密 pw");
    const StepRecorder *rec = run(cfg, {src(QStringLiteral("locked.odt")), src(QStringLiteral("a.docx"))});
    QCOMPARE(rowResults(rec), (QList<int>{0, 0}));
    // The joined file holds the protected document's content: it keeps the
    // password.
    const QStringList joined = {out(QStringLiteral("joined.odt"))};
    // Read without the password the joined file gives -1 pages; with it, at least 3.
    QCOMPARE(readWordDocuments(joined, kMarkers).at(0).pages, -1);
    QVERIFY(readWordDocuments(joined, kMarkers, cfg.FilePassword).at(0).pages >= 3);

    // Without the password the encrypted source cannot be read.
    cfg.FileHasPassword = false;
    // A new output name keeps joined.odt for the stray-file check at the end.
    cfg.SaveFilePath = out(QStringLiteral("second.odt"));
    rec = run(cfg, {src(QStringLiteral("locked.odt")), src(QStringLiteral("a.docx"))});
    QCOMPARE(rowResults(rec), (QList<int>{-1, 0}));
    QCOMPARE(markersInDocument(out(QStringLiteral("second.odt")), kMarkers), (QStringList{"A"}));

    // A .docx cannot be encrypted by the office: such a join is not written.
    cfg.FileHasPassword = true;
    cfg.SaveFilePath = out(QStringLiteral("third.docx"));
    rec = run(cfg, {src(QStringLiteral("a.docx")), src(QStringLiteral("locked.odt"))});
    // Both rows fail, though each source alone can be read: the .docx output can't carry the
    // password, so nothing is written.
    QCOMPARE(rowResults(rec), (QList<int>{-1, -1}));
    QVERIFY2(rec->steps.last().message.contains(QStringLiteral("不能加密")), qPrintable(rec->steps.last().message));
    QVERIFY(!QFile::exists(cfg.SaveFilePath));
    // third.docx and any staging file for it are gone; only the two earlier outputs remain.
    QCOMPARE(strayFiles({QStringLiteral("joined.odt"), QStringLiteral("second.odt")}), QStringList());
}

void TstWordJoinTask::stopSavesWhatWasJoined()
{
    const QString output = out(QStringLiteral("joined.docx"));
    // Stopping at the first 10011 step leaves a single joining step: only a.docx is joined, and it
    // is still saved and its row ends joined.
    const StepRecorder *rec = run(options(output), {src(QStringLiteral("a.docx")), src(QStringLiteral("b.doc")), src(QStringLiteral("c.odt"))}, true);
    QCOMPARE(rec->codes(), (QList<int>{10001, 10011, 10003, 10012, 10002}));
    QCOMPARE(rowResults(rec), QList<int>{0});
    QCOMPARE(markersInDocument(output, kMarkers), QStringList{"A"});
}

void TstWordJoinTask::stopBeforeTheFirstDocumentWritesNothing()
{
    const QString output = out(QStringLiteral("joined.docx"));
    QVERIFY(writeBytes(output, "old"));
    // The stop flag is set before the task runs, so no row starts and the old output keeps its
    // bytes.
    const StepRecorder *rec = run(options(output), {src(QStringLiteral("a.docx"))}, false, true);
    QCOMPARE(rec->codes(), (QList<int>{10001, 10002}));
    QCOMPARE(fileBytes(output), QByteArray("old"));
}

void TstWordJoinTask::officeThatCannotStartEndsRed()
{
    // The office program is set inside a folder that was never created, so starting it must fail.
    OfficeRuntime::setOfficeProgramForTesting(out(QStringLiteral("no-office/soffice.bin")));
    const QString output = out(QStringLiteral("joined.docx"));
    const StepRecorder *rec = run(options(output), {src(QStringLiteral("a.docx"))});
    // A single failed row ending between start and finish, and no output file created.
    QCOMPARE(rec->codes(), (QList<int>{10001, 10003, 10002}));
    QCOMPARE(rec->steps.last().result, -1);
    QCOMPARE(rec->steps.last().message, QStringLiteral("启动word进程失败。"));
    QVERIFY(!QFile::exists(output));
}

QTEST_GUILESS_MAIN(TstWordJoinTask)
#include "tst_wordjointask.moc"
