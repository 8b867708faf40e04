/*
 * Tests a command-line job runner, found through an environment variable, by running it as a child
 * process. run starts the runner, collects its standard output and error, and turns timeouts and
 * crashes into -1 so they never pass as an exit code. usageErrors optionally writes a section file
 * into the shared temporary directory, replaces each "@" argument with its path, and then expects
 * exit 2, empty standard output and a prefixed error message. outcomeDecidesExitCode runs the same
 * split job against a missing file and against no file, and checks both the exit code and the
 * printed step lines.
 */
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

// The runner's own contract, whatever tool it drives: usage errors exit
// with 2 and say why; a job's outcome decides between 0 and 1.
class TestRunner : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void usageErrors_data();
    void usageErrors();
    void outcomeDecidesExitCode();

private:
    int run(const QStringList &args, QByteArray *out = nullptr, QByteArray *err = nullptr);
    QString m_runner;
    QTemporaryDir m_dir;
};

void TestRunner::initTestCase()
{
    m_runner = qEnvironmentVariable("TESSELLON_BINARY_DIR") + QStringLiteral("/tessellon-run");
    QVERIFY2(QFileInfo::exists(m_runner), qPrintable(m_runner));
    QVERIFY(m_dir.isValid());
}

int TestRunner::run(const QStringList &args, QByteArray *out, QByteArray *err)
{
    QProcess p;
    p.start(m_runner, args);
    // After 60 s the call gives up and returns -1, but the process is not killed here.
    if (!p.waitForFinished(60000))
        return -1;
    if (out)
        *out = p.readAllStandardOutput();
    if (err)
        *err = p.readAllStandardError();
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

void TestRunner::usageErrors_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("json");
    QTest::newRow("no arguments") << QStringList{} << QString();
    QTest::newRow("no section file") << QStringList{"fileSplit"} << QString();
    // A valid empty object is written so that only the tool name is wrong.
    QTest::newRow("unknown tool") << QStringList{"nosuchTool", "@"} << "{}";
    QTest::newRow("missing section file") << QStringList{"fileSplit", "/nonexistent/section.json"} << QString();
    QTest::newRow("not JSON") << QStringList{"fileSplit", "@"} << "not json";
    QTest::newRow("array, not object") << QStringList{"fileSplit", "@"} << "[]";
}

void TestRunner::usageErrors()
{
    QFETCH(QStringList, args);
    QFETCH(QString, json);
    const QString jsonPath = m_dir.filePath(QStringLiteral("section.json"));
    // A null json value writes no file; those rows pass no "@", so a file left by an earlier row
    // is never read.
    if (!json.isNull()) {
        QFile f(jsonPath);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(json.toUtf8());
    }
    args.replaceInStrings(QStringLiteral("@"), jsonPath);
    QByteArray out, err;
    QCOMPARE(run(args, &out, &err), 2);
    QVERIFY(out.isEmpty());
    QVERIFY(err.startsWith("tessellon-run: "));
}

void TestRunner::outcomeDecidesExitCode()
{
    // A split of a file that does not exist fails its row: exit 1, one line per step.
    QFile json(m_dir.filePath(QStringLiteral("split.json")));
    QVERIFY(json.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The settings point the output path at the temporary directory, so nothing is written
    // elsewhere.
    json.write(QStringLiteral("{\"SplitWay\": 1, \"PartNum\": 2, \"Path\": \"%1\"}").arg(m_dir.path()).toUtf8());
    json.close();
    QByteArray out;
    const QString missing = m_dir.filePath(QStringLiteral("missing.bin"));
    QCOMPARE(run({QStringLiteral("fileSplit"), json.fileName(), missing}, &out), 1);
    // Each line is tab-separated and starts with a step code and a result code; the second line
    // ends with the missing path, and the last two lines carry negative results.
    const QList<QByteArray> lines = out.trimmed().split('\n');
    QCOMPARE(lines.size(), 4);
    QVERIFY(lines.at(0).startsWith("10001\t0\t"));
    QVERIFY(lines.at(1).startsWith("10011\t0\t"));
    QVERIFY(lines.at(1).endsWith("\t" + missing.toUtf8()));
    QVERIFY(lines.at(2).startsWith("10012\t-"));
    QVERIFY(lines.at(3).startsWith("10002\t-"));

    // The same job over nothing succeeds.
    QCOMPARE(run({QStringLiteral("fileSplit"), json.fileName()}, &out), 0);
    // With no input file, only two step lines are printed.
    QCOMPARE(out.trimmed().split('\n').size(), 2);
}

QTEST_GUILESS_MAIN(TestRunner)
#include "tst_runner.moc"
