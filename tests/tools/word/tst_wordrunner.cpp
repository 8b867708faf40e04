// Both Word jobs driven through the job runner, as the benchmark drives them.

#include "wordtestsupport.h"

#include "office/officetestsupport.h"
#include "support/runnerdriver.h"
#include "support/testfiles.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QRegularExpression>
#include <QtTest>

#include <csignal>

class TstWordRunner : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void splitAndJoinBack();
    void failedRowsGiveExitCode1();
    void killedSplitLeavesNoPartUnderItsName();

private:
    // Hands the shared temporary folder and a 240000 ms limit (four minutes) to runJobRunner; the
    // tests compare its result as the runner's exit code, and `lines`, when given, collects the
    // runner's output lines.
    int runner(const QString &key, const QJsonObject &section, const QStringList &files, QStringList *lines = nullptr)
    {
        return runJobRunner(m_dir.path(), key, section, files, lines, 240000);
    }
    QString path(const QString &name) const { return m_dir.filePath(name); }

    // One folder for the whole test case: initTestCase writes doc.docx here for splitAndJoinBack,
    // so each test uses its own names (parts, killed, missing.docx, twelve.docx) to keep out of
    // the others' way.
    QTemporaryDir m_dir;
};

void TstWordRunner::initTestCase()
{
    // Skips before anything is made, so cleanupTestCase then only checks that no office processes
    // are left.
    if (jobRunnerPath().isEmpty())
        QSKIP("the job runner is not built");
    QVERIFY(m_dir.isValid());
    QString error;
    // Three marked pages, so a split with EachCount 2 yields one part of two pages and one of a
    // single page.
    QVERIFY2(makeWordDocuments({{path(QStringLiteral("doc.docx")), pageMarkers(3), QString(), QString()}}, &error),
             qPrintable(error));
}

void TstWordRunner::cleanupTestCase()
{
    // Runs after every test, the killed split included: no office child process may outlive its
    // job.
    QCOMPARE(officeChildren(), QList<qint64>());
}

void TstWordRunner::splitAndJoinBack()
{
    const QString source = path(QStringLiteral("doc.docx"));
    const QString out = path(QStringLiteral("parts"));
    QVERIFY(QDir().mkpath(out));
    // Three pages in runs of two: part 1 holds pages 1-2 and part 2 holds page 3, hence the names
    // doc.1-1-2 and doc.2-3-3 (part, first page, last page).
    QJsonObject split{{"SavePath", out}, {"WholePage", true}, {"EachPage", true}, {"EachCount", 2}};
    QStringList lines;
    QCOMPARE(runner(QStringLiteral("wordSplit"), split, {source}, &lines), 0);
    QVERIFY(lines.contains(QStringLiteral("10003\t0\t分割文件成功。") + out + QStringLiteral("/doc.2-3-3.docx")));
    QStringList parts = QDir(out).entryList(QDir::Files, QDir::Name);
    QCOMPARE(parts, (QStringList{"doc.1-1-2.docx", "doc.2-3-3.docx"}));
    // Full paths in name order, which is page order here, so the join puts the pages back in
    // sequence.
    for (QString &p : parts)
        p = out + QLatin1Char('/') + p;

    const QString joined = path(QStringLiteral("joined.docx"));
    QJsonObject join{{"SaveFilePath", joined}, {"WholePage", true}};
    QCOMPARE(runner(QStringLiteral("wordJoin"), join, parts, &lines), 0);
    QCOMPARE(lines.last(), QStringLiteral("10002\t0\t合并文件成功。") + parts.last());
    // The joined file must show all three markers, in their source order.
    QCOMPARE(markersInDocument(joined, pageMarkers(3)), pageMarkers(3));
}

void TstWordRunner::failedRowsGiveExitCode1()
{
    const QString missing = path(QStringLiteral("missing.docx"));
    QJsonObject split{{"SavePath", m_dir.path()}, {"WholePage", true}, {"EachPage", true}};
    QStringList lines;
    QCOMPARE(runner(QStringLiteral("wordSplit"), split, {missing}, &lines), 1);
    // The reason, set in full-width brackets, is optional; exactly one line must report the failed
    // open.
    QCOMPARE(lines.filter(QRegularExpression(QStringLiteral("^10003\t0\t打开文件失败。") + QRegularExpression::escape(missing)
                                             + QStringLiteral("(（.+）)?$"))).size(), 1);

    QJsonObject join{{"SaveFilePath", path(QStringLiteral("none.docx"))}, {"WholePage", true}};
    QCOMPARE(runner(QStringLiteral("wordJoin"), join, {missing}, &lines), 1);
    // A join whose only input is missing must leave no output file behind.
    QVERIFY(!QFileInfo::exists(path(QStringLiteral("none.docx"))));
}

void TstWordRunner::killedSplitLeavesNoPartUnderItsName()
{
    // Killed while the office cuts a part: a whole copy of the source must
    // never stand under a part's name, and the next run writes every part.
    const QString source = path(QStringLiteral("twelve.docx"));
    QString error;
    QVERIFY2(makeWordDocuments({{source, pageMarkers(12), QString(), QString()}}, &error), qPrintable(error));
    const QString out = path(QStringLiteral("killed"));
    QVERIFY(QDir().mkpath(out));
    // One page per part gives twelve cuts, so the kill is likely to land while a part is being
    // made.
    const QJsonObject split{{"SavePath", out}, {"WholePage", true}, {"EachPage", true}, {"EachCount", 1}};
    const QString json = path(QStringLiteral("wordSplit.json"));
    QVERIFY(writeBytes(json, QJsonDocument(split).toJson()));

    QProcess job;
    job.start(jobRunnerPath(), {QStringLiteral("wordSplit"), json, source});
    QVERIFY(job.waitForStarted());
    // At work on a part once its private copy is there.
    QElapsedTimer timer;
    timer.start();
    // Polls every 5 ms until a subfolder (hidden ones count) appears, 120 s pass or the runner
    // exits.
    while (QDir(out).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty()
           && timer.elapsed() < 120000 && job.state() == QProcess::Running)
        QTest::qWait(5);
    QVERIFY2(job.state() == QProcess::Running, "the split ended before it cut a part");
    ::kill(pid_t(job.processId()), SIGKILL);
    QVERIFY(job.waitForFinished(20000));

    const QStringList all = pageMarkers(12);
    for (const QString &name : QDir(out).entryList(QDir::Files)) {
        const WordReadBack back = readWordDocuments({out + QLatin1Char('/') + name}, all).at(0);
        // A part that the killed run left behind must still be exactly one page.
        QCOMPARE(back.pages, 1);
    }
    QStringList lines;
    QCOMPARE(runner(QStringLiteral("wordSplit"), split, {source}, &lines), 0);
    QCOMPARE(leftovers(out), QStringList());
    const QStringList parts = QDir(out).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    QCOMPARE(parts.size(), 12);
    // Each part, in name order, must hold only the marker of its own page.
    for (int i = 0; i < parts.size(); ++i)
        QCOMPARE(readWordDocuments({out + QLatin1Char('/') + parts[i]}, all).at(0).markers, QStringList{all[i]});
}

// Runs without a GUI; the event loop still drives QTest::qWait and QProcess.
QTEST_GUILESS_MAIN(TstWordRunner)
#include "tst_wordrunner.moc"
