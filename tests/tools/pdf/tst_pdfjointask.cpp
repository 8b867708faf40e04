// The PDF join job on real documents: order, refused sources, the output's
// own failures, passwords and stop.

#include "support/jobdriver.h"
#include "support/testfiles.h"
#include "tarnivel/pdffixtures.h"

#include "task/taskmetatypes.h"
#include "task/taskobject.h"
#include "tools/pdf/pdfjointask.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// Each test runs a PdfJoinTask through the JobDriver on fixtures in a fresh folder and checks the
// recorded steps and the output file.
class TstPdfJoinTask : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void joinsInListOrder();
    void refusedSourceFailsItsRow_data();
    void refusedSourceFailsItsRow();
    void nothingMergedWritesNothing();
    void nothingMergedSaysWhy_data();
    void nothingMergedSaysWhy();
    void outputNotWrittenIsReported_data();
    void outputNotWrittenIsReported();
    void sourceAsOutputIsRefusedFirst();
    void passwordGoesWithEverySource();
    void stopAfterFirstSource();
    void wholePageOffDoesNothing();

private:
    // Builds the task's config from the arguments, optionally stops it at its first row end, and
    // runs it over files.
    StepRecorder *run(const QStringList &files, const QString &output, const QString &password = QString(),
                      bool stopAtFirstRow = false, bool wholePage = true);
    QString path(const QString &name) const { return m_dir->filePath(name); }
    QString document(const QString &name, const QString &prefix, int pages, const QString &password = QString());

    std::unique_ptr<QTemporaryDir> m_dir;
    JobDriver m_jobs;
};

void TstPdfJoinTask::initTestCase()
{
    registerTaskMetaTypes();
}

void TstPdfJoinTask::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TstPdfJoinTask::cleanup()
{
    // Any hidden .tarnivel-* file a job leaves behind makes the test fail here.
    QVERIFY(QDir(m_dir->path()).entryList({QStringLiteral(".tarnivel-*")}, QDir::Files | QDir::Hidden).isEmpty());
    // Jobs are reset before the folder they worked in is removed.
    m_jobs.reset();
    m_dir.reset();
}

QString TstPdfJoinTask::document(const QString &name, const QString &prefix, int pages, const QString &password)
{
    QList<pdffix::Page> list = pdffix::markedPages(pages);
    for (pdffix::Page &p : list)
        p.texts[0].text.replace(QLatin1Char('P'), prefix);
    pdffix::Options o;
    o.userPassword = password;
    const QString p = path(name);
    if (!pdffix::write(p, list, o))
        qWarning("fixture not written");
    return p;
}

StepRecorder *TstPdfJoinTask::run(const QStringList &files, const QString &output, const QString &password,
                                  bool stopAtFirstRow, bool wholePage)
{
    auto *task = new PdfJoinTask;
    task->cfg.joinFiles = files;
    task->cfg.SaveFilePath = output;
    task->cfg.WholePage = wholePage;
    // One password, sent with every source.
    task->cfg.FileHasPassword = !password.isEmpty();
    task->cfg.FilePassword = password;
    if (stopAtFirstRow)
        stopAtStep(task, [](const TaskObject &step) { return step.stepCode == StepItemEnd; });
    return m_jobs.run(task, files);
}

void TstPdfJoinTask::joinsInListOrder()
{
    const QString a = document(QStringLiteral("a.pdf"), QStringLiteral("A"), 2);
    const QString b = document(QStringLiteral("b.pdf"), QStringLiteral("B"), 1);
    const QString c = document(QStringLiteral("c.pdf"), QStringLiteral("C"), 3);
    const QString output = path(QStringLiteral("joined.pdf"));
    StepRecorder *rec = run({a, b, c, a}, output);

    // Task begin, then begin, message and end for each of the four rows, then task end: 14 steps.
    QCOMPARE(rec->codes(), (QList<int>{StepTaskBegin, StepItemBegin, StepMessage, StepItemEnd, StepItemBegin,
                                       StepMessage, StepItemEnd, StepItemBegin, StepMessage, StepItemEnd,
                                       StepItemBegin, StepMessage, StepItemEnd, StepTaskEnd}));
    for (const RecordedStep &end : rec->rowEnds())
        QCOMPARE(end.result, 0);
    // Message 1 belongs to the second row, b.
    QCOMPARE(stepMessages(rec).at(1), QStringLiteral("合并文件成功。") + b);
    QCOMPARE(rec->steps.last().result, 0);
    // a listed twice gives its two pages twice.
    QCOMPARE(pdffix::pageTexts(output), (QStringList{"A1", "A2", "B1", "C1", "C2", "C3", "A1", "A2"}));
}

void TstPdfJoinTask::refusedSourceFailsItsRow_data()
{
    QTest::addColumn<int>("refused");
    QTest::newRow("the second") << 1;
    QTest::newRow("the last") << 2;
}

void TstPdfJoinTask::refusedSourceFailsItsRow()
{
    QFETCH(int, refused);
    QStringList files{document(QStringLiteral("a.pdf"), QStringLiteral("A"), 1),
                      document(QStringLiteral("b.pdf"), QStringLiteral("B"), 1),
                      document(QStringLiteral("c.pdf"), QStringLiteral("C"), 1)};
    // A PDF header followed by garbage.
    QVERIFY(writeBytes(files.at(refused), "%PDF-1.7\ngarbage"));

    const QString output = path(QStringLiteral("joined.pdf"));
    StepRecorder *rec = run(files, output);
    const QList<RecordedStep> ends = rec->rowEnds();
    QCOMPARE(ends.size(), 3);
    for (int i = 0; i < 3; ++i)
        QCOMPARE(ends.at(i).result, i == refused ? -1 : 0);
    QCOMPARE(ends.at(refused).message, QStringLiteral("合并文件失败。") + files.at(refused) + QStringLiteral("（不是PDF文档，或文档已损坏而无法修复）"));
    // Whichever row failed, the end says so.
    QCOMPARE(rec->steps.last().result, -1);
    QCOMPARE(rec->steps.last().message, QStringLiteral("完成，有1个文件失败。"));
    // Two of the three one-page documents are merged, giving 2 pages.
    QCOMPARE(pdffix::pageCount(output), 2);
}

void TstPdfJoinTask::nothingMergedWritesNothing()
{
    const QString output = path(QStringLiteral("joined.pdf"));
    // A source that does not exist fails its row, and no output is written.
    StepRecorder *rec = run({path(QStringLiteral("gone.pdf"))}, output);
    QCOMPARE(rec->rowEnds().first().result, -1);
    QCOMPARE(rec->steps.last().result, -1);
    QVERIFY(rec->steps.last().message.startsWith(QStringLiteral("没有可合并的页，未保存文件。") + output + QStringLiteral("（")));
    QVERIFY(!QFileInfo::exists(output));

    // An empty list also saves nothing.
    rec = run({}, output);
    QCOMPARE(rec->steps.last().result, -1);
    QVERIFY(!QFileInfo::exists(output));
}

void TstPdfJoinTask::nothingMergedSaysWhy_data()
{
    QTest::addColumn<QStringList>("sources"); // "garbage", "locked" (needs a password) or "missing"
    QTest::addColumn<QString>("why");
    const QString damaged = QStringLiteral("不是PDF文档，或文档已损坏而无法修复");
    QTest::newRow("no source") << QStringList() << QStringLiteral("没有合并任何文件");
    QTest::newRow("one missing") << QStringList{"missing"}
                                 << QStringLiteral("要合并的文件都合并失败：文件或文件夹不存在");
    QTest::newRow("all damaged") << QStringList{"garbage", "garbage"}
                                 << QStringLiteral("要合并的文件都合并失败：") + damaged;
    QTest::newRow("all locked") << QStringList{"locked", "locked"}
                                << QStringLiteral("要合并的文件都合并失败：密码不对，或文档需要密码而没有给出");
    // Mixed reasons: no single reason follows the colon.
    QTest::newRow("different reasons") << QStringList{"locked", "garbage"} << QStringLiteral("要合并的文件都合并失败");
}

void TstPdfJoinTask::nothingMergedSaysWhy()
{
    QFETCH(QStringList, sources);
    QFETCH(QString, why);
    QStringList files;
    for (int i = 0; i < sources.size(); ++i) {
        const QString name = QStringLiteral("s%1.pdf").arg(i);
        if (sources.at(i) == QLatin1String("locked")) {
            files << document(name, QStringLiteral("L"), 1, QStringLiteral("secret"));
        } else {
            // A missing source is only a path, with no file written.
            files << path(name);
            if (sources.at(i) == QLatin1String("garbage"))
                QVERIFY(writeBytes(files.last(), "%PDF-1.7\ngarbage"));
        }
    }
    const QString output = path(QStringLiteral("joined.pdf"));
    StepRecorder *rec = run(files, output);
    QCOMPARE(rec->steps.last().result, -1);
    QCOMPARE(rec->steps.last().message,
             QStringLiteral("没有可合并的页，未保存文件。") + output + QStringLiteral("（") + why + QStringLiteral("）"));
    QVERIFY(!QFileInfo::exists(output));
}

void TstPdfJoinTask::outputNotWrittenIsReported_data()
{
    QTest::addColumn<QString>("where");
    QTest::addColumn<QString>("why");
    QTest::newRow("missing folder") << "missing" << "（文件或文件夹不存在）";
    QTest::newRow("a folder") << "folder" << "（目标位置是一个文件夹）";
    QTest::newRow("a read-only file") << "read-only" << "（文件只读，不能替换）";
}

void TstPdfJoinTask::outputNotWrittenIsReported()
{
    QFETCH(QString, where);
    QFETCH(QString, why);
    const QString a = document(QStringLiteral("a.pdf"), QStringLiteral("A"), 2);
    // By default the output lies in a folder that does not exist.
    QString output = path(QStringLiteral("missing/joined.pdf"));
    if (where == QLatin1String("folder")) {
        output = path(QStringLiteral("folder"));
        QVERIFY(QDir().mkpath(output));
    } else if (where == QLatin1String("read-only")) {
        // An existing 3-page output, made read-only.
        output = document(QStringLiteral("joined.pdf"), QStringLiteral("J"), 3);
        QVERIFY(QFile::setPermissions(output, QFileDevice::ReadOwner));
    }
    // Known before anything is merged: no row is worked on.
    StepRecorder *rec = run({a}, output);
    QVERIFY(rec->rowEnds().isEmpty());
    QCOMPARE(rec->steps.last().result, -1);
    QCOMPARE(rec->steps.last().message, QStringLiteral("保存文件失败。") + output + why);
    QCOMPARE(stepMessages(rec).last(), QStringLiteral("保存文件失败。") + output + why);
    // The source stays unchanged.
    QCOMPARE(pdffix::pageTexts(a), (QStringList{"A1", "A2"}));
    if (where == QLatin1String("read-only"))
        QCOMPARE(pdffix::pageTexts(output), (QStringList{"J1", "J2", "J3"}));
}

void TstPdfJoinTask::sourceAsOutputIsRefusedFirst()
{
    // Refused before anything is merged, so the source is never at risk.
    const QString a = document(QStringLiteral("a.pdf"), QStringLiteral("A"), 2);
    // The only source is also the output.
    StepRecorder *rec = run({a}, a);
    QVERIFY(rec->rowEnds().isEmpty());
    QCOMPARE(rec->steps.last().result, -1);
    QCOMPARE(rec->steps.last().message, QStringLiteral("合并后的新文件不能是要合并的文件。") + a);
    QCOMPARE(pdffix::pageTexts(a), (QStringList{"A1", "A2"}));
}

void TstPdfJoinTask::passwordGoesWithEverySource()
{
    const QString a = document(QStringLiteral("a.pdf"), QStringLiteral("A"), 1, QStringLiteral("同一个"));
    const QString b = document(QStringLiteral("b.pdf"), QStringLiteral("B"), 1, QStringLiteral("同一个"));
    const QString plain = document(QStringLiteral("c.pdf"), QStringLiteral("C"), 1);
    const QString output = path(QStringLiteral("joined.pdf"));
    // a and b share one password and c has none; the password goes with c too and it is still
    // merged.
    StepRecorder *rec = run({a, plain, b}, output, QStringLiteral("同一个"));
    for (const RecordedStep &end : rec->rowEnds())
        QCOMPARE(end.result, 0);
    QCOMPARE(pdffix::pageTexts(output, QStringLiteral("同一个")), (QStringList{"A1", "C1", "B1"}));

    // Without the password the protected sources are refused.
    rec = run({a, plain}, output);
    QCOMPARE(rec->rowEnds().at(0).result, -1);
    QCOMPARE(rec->rowEnds().at(1).result, 0);
    // Only c's page is saved, and it opens with no password.
    QCOMPARE(pdffix::pageTexts(output), QStringList{"C1"});
}

void TstPdfJoinTask::stopAfterFirstSource()
{
    const QString a = document(QStringLiteral("a.pdf"), QStringLiteral("A"), 2);
    const QString b = document(QStringLiteral("b.pdf"), QStringLiteral("B"), 2);
    const QString output = path(QStringLiteral("joined.pdf"));
    // An output from an earlier run, which must survive the stop.
    QVERIFY(writeBytes(output, "from an earlier run"));
    StepRecorder *rec = run({a, b}, output, QString(), true);
    QCOMPARE(rec->rowEnds().size(), 1);
    // A join cut short is not the document asked for: nothing is saved.
    QCOMPARE(rec->steps.last().result, 1);
    QCOMPARE(fileBytes(output), QByteArray("from an earlier run"));
    // Three files: a, b and the old output, with no temporary file left.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden).size(), 3);
}

void TstPdfJoinTask::wholePageOffDoesNothing()
{
    const QString a = document(QStringLiteral("a.pdf"), QStringLiteral("A"), 2);
    const QString output = path(QStringLiteral("joined.pdf"));
    // With WholePage off, only task begin and task end are reported, and no row is worked on.
    StepRecorder *rec = run({a}, output, QString(), false, false);
    QCOMPARE(rec->codes(), (QList<int>{StepTaskBegin, StepTaskEnd}));
    QVERIFY(!QFileInfo::exists(output));
}

QTEST_MAIN(TstPdfJoinTask)
#include "tst_pdfjointask.moc"
