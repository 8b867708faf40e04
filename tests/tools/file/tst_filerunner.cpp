/*
 * Drives the split and join tools through the built job runner, giving each run a JSON section and
 * a file list, then checking the exit code, the printed lines and the files on disk. run() parses
 * the section and hands it, with the shared temporary folder, to runJobRunner(). All tests and
 * data rows share that one folder, so each split row writes into an output folder of its own.
 * initTestCase() stops the run early when the runner was not built.
 */
#include "filetestutil.h"
#include "support/runnerdriver.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

using namespace filetest;

/// The split and join driven through the job runner, as the benchmarks drive them.
class TestFileRunner : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void splitAndJoinBack_data();
    void splitAndJoinBack();
    void failuresSetTheExitCode_data();
    void failuresSetTheExitCode();

private:
    /// Exit code and printed lines of one run on a section written as JSON
    /// (-103 when it is not an object).
    int run(const QString &key, const QByteArray &section, const QStringList &files, QStringList *lines)
    {
        const QJsonDocument json = QJsonDocument::fromJson(section);
        // A section that does not parse to a JSON object never reaches the runner, so a badly
        // built string shows up as -103 rather than as a runner failure.
        return json.isObject() ? runJobRunner(m_dir.path(), key, json.object(), files, lines) : -103;
    }

    // One folder for the whole test case; files written by one row are still there for the next.
    QTemporaryDir m_dir;
};

void TestFileRunner::initTestCase()
{
    QVERIFY2(!jobRunnerPath().isEmpty(), "the job runner is not built");
}

void TestFileRunner::splitAndJoinBack_data()
{
    QTest::addColumn<QByteArray>("options");
    QTest::addColumn<QStringList>("parts");
    // By count: 12000 bytes in 5 parts, with the part count written as two digits in each name,
    // "05-01" to "05-05".
    QTest::newRow("by count") << QByteArray(R"("SplitWay": 1, "PartNum": 5)")
                              << QStringList{"data.bin.05-01.part", "data.bin.05-02.part", "data.bin.05-03.part",
                                             "data.bin.05-04.part", "data.bin.05-05.part"};
    // By size: 5 KB is 5120 bytes, so 12000 bytes make 5120 + 5120 + 1760, which is three parts.
    QTest::newRow("by size") << QByteArray(R"("SplitWay": 2, "PartSize": "5 KB")")
                             << QStringList{"data.bin.03-01.part", "data.bin.03-02.part", "data.bin.03-03.part"};
}

void TestFileRunner::splitAndJoinBack()
{
    QFETCH(QByteArray, options);
    QFETCH(QStringList, parts);
    const QByteArray bytes = patternBytes(12000, 6);
    const QString source = m_dir.filePath(QStringLiteral("data.bin"));
    QVERIFY(writeBytes(source, bytes));
    // The data tag, with spaces made dashes, names the output folder, so "by count" writes to
    // out-by-count and namesIn() sees only that row's parts.
    const QString out = m_dir.filePath(QStringLiteral("out-%1").arg(QTest::currentDataTag()).replace(' ', '-'));

    QStringList lines;
    // The path is pasted into the JSON text unescaped, so the section parses only while the folder
    // path needs no JSON escaping.
    QCOMPARE(run(QStringLiteral("fileSplit"), "{" + options + R"(, "Path": ")" + out.toUtf8() + "\"}", {source}, &lines),
             0);
    // Each printed line is tab-separated: a number, the result, then text. A split of one file
    // gives exactly four lines, the middle two naming the source.
    QCOMPARE(lines, QStringList({"10001\t0\t", "10011\t0\t\t" + source, "10012\t0\t\t" + source, "10002\t0\t"}));
    QCOMPARE(namesIn(out), parts);

    QStringList partPaths;
    for (const QString &p : parts)
        partPaths << out + QLatin1Char('/') + p;
    const QString joined = out + QStringLiteral("/back/data.bin");
    QCOMPARE(run(QStringLiteral("fileJoin"), R"({"Path": ")" + joined.toUtf8() + "\"}", partPaths, &lines), 0);
    // Two lines per part plus two more, so the five-part row expects 12 lines and the three-part
    // row 8.
    QCOMPARE(lines.size(), 2 + 2 * parts.size());
    QCOMPARE(lines.last(), QStringLiteral("10002\t0\t"));
    // The joined file must match the original byte for byte, proving that the parts were taken in
    // order.
    QVERIFY(fileBytes(joined) == bytes);
}

void TestFileRunner::failuresSetTheExitCode_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QByteArray>("section");
    QTest::addColumn<QString>("lastLine");
    // The "@" in each path is replaced by the temporary folder before the run; a 5 TB part size is
    // refused as an unknown unit.
    QTest::newRow("unknown unit") << "fileSplit" << QByteArray(R"({"SplitWay": 2, "PartSize": "5 TB", "Path": "@/o"})")
                                  << "10002\t-1\t完成，有1个文件失败。";
    QTest::newRow("no folder") << "fileSplit" << QByteArray(R"({"SplitWay": 1, "PartNum": 2})")
                               << "10002\t-1\t完成，有1个文件失败。";
    // Joining onto the file being joined gives a result of -7 and a message naming it, rather than
    // the failure count.
    QTest::newRow("joined onto its input") << "fileJoin" << QByteArray(R"({"Path": "@/in.txt"})")
                                           << "10002\t-7\t合并后的文件不能是要合并的文件：in.txt";
}

void TestFileRunner::failuresSetTheExitCode()
{
    QFETCH(QString, key);
    QFETCH(QByteArray, section);
    QFETCH(QString, lastLine);
    const QString input = m_dir.filePath(QStringLiteral("in.txt"));
    QVERIFY(writeBytes(input, "keep me"));
    // Replacing every "@" makes the paths point inside the test's own temporary folder.
    section.replace('@', m_dir.path().toUtf8());
    QStringList lines;
    // Every failure case must end with exit code 1, whatever the result in the last line.
    QCOMPARE(run(key, section, {input}, &lines), 1);
    QCOMPARE(lines.last(), lastLine);
    // Whichever way a run fails, the input file must keep its bytes.
    QCOMPARE(fileBytes(input), QByteArray("keep me"));
}

QTEST_GUILESS_MAIN(TestFileRunner)
#include "tst_filerunner.moc"
