// The text jobs driven through the job runner, as the benchmarks drive them.

#include "support/runnerdriver.h"
#include "texttestutil.h"

#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

using namespace texttest;

// Runs the textSplit and textJoin jobs through runJobRunner, then checks both the value it returns
// and the lines it collects into the list.
class TestTextRunner : public QObject
{
    Q_OBJECT

private slots:
    void splitAndJoinBack_data();
    void splitAndJoinBack();
    void failedRowExitsWithOne();

private:
    int run(const QString &key, const QJsonObject &section, const QStringList &files, QStringList *lines);
    QTemporaryDir m_dir;
};

int TestTextRunner::run(const QString &key, const QJsonObject &section, const QStringList &files, QStringList *lines)
{
    // Every run works in the shared m_dir folder. The key picks the job, the JSON object is its
    // section and the files are its rows. The tests expect 0 back when every row succeeded and 1
    // when any row failed.
    return runJobRunner(m_dir.path(), key, section, files, lines, 60000);
}

// Parts of every encoding read back as text, by this program's own join too.
void TestTextRunner::splitAndJoinBack_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("codec");
    QTest::addColumn<bool>("mark");
    QTest::newRow("gbk") << chineseSimplified() << QByteArray("GBK") << false;
    QTest::newRow("utf-16be") << chineseTraditional() << QByteArray("UTF-16BE") << true;
    QTest::newRow("utf-32le") << japanese() << QByteArray("UTF-32LE") << true;
    // UTF-8 parts carry no mark; a line of Chinese is enough for uchardet to
    // know them again (one accented letter in a line of French is not).
    QTest::newRow("utf-8 with mark") << chineseSimplified() << QByteArray("UTF-8") << true;
}

void TestTextRunner::splitAndJoinBack()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, codec);
    QFETCH(bool, mark);
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("poem.txt"));
    QVERIFY(writeFile(source, encoded(text, codec.constData(), mark)));
    const QString out = dir.filePath(QStringLiteral("parts"));
    QStringList lines;
    QCOMPARE(run(QStringLiteral("textSplit"), QJsonObject{{"Path", out}, {"SplitWay", 3}, {"PartLine", 1}}, {source}, &lines), 0);
    // Each collected line is tab-separated: code, result, message and, on the row's two lines, the
    // source path. One source gives a 10001 line, a 10011/10012 pair for its row, then a 10002
    // line.
    QCOMPARE(lines, (QStringList{"10001\t0\t", "10011\t0\t\t" + source, "10012\t0\t\t" + source, "10002\t0\t"}));
    const QStringList names = filesIn(out);
    // With PartLine 1 each line becomes one part, so this count holds only if every line of the
    // sample text, the last one included, ends in '\n'.
    QCOMPARE(names.size(), text.count(QLatin1Char('\n')));

    QStringList parts;
    for (const QString &n : names)
        parts << out + QLatin1Char('/') + n;
    const QString joined = dir.filePath(QStringLiteral("joined.txt"));
    QCOMPARE(run(QStringLiteral("textJoin"), QJsonObject{{"EntireFile", joined}}, parts, &lines), 0);
    // Two framing lines plus one pair for each part, since each part is a row of the join.
    QCOMPARE(lines.size(), 2 + 2 * names.size());
    // The joined file is compared with the text's UTF-8, so GBK, UTF-16 and UTF-32 parts all come
    // back as UTF-8.
    QCOMPARE(readFile(joined), text.toUtf8());
}

void TestTextRunner::failedRowExitsWithOne()
{
    QStringList lines;
    const QString missing = m_dir.filePath(QStringLiteral("missing.txt"));
    QCOMPARE(run(QStringLiteral("textSplit"), QJsonObject{{"Path", m_dir.path()}, {"SplitWay", 1}, {"PartNum", 2}},
                 {missing}, &lines), 1);
    // Index 2 is the row's 10012 line: result -1, then the message.
    QVERIFY(lines.at(2).startsWith(QStringLiteral("10012\t-1\t无法打开文件")));
    QCOMPARE(run(QStringLiteral("textJoin"), QJsonObject{{"EntireFile", m_dir.filePath("j.txt")}}, {missing}, &lines), 1);
}

QTEST_GUILESS_MAIN(TestTextRunner)
#include "tst_textrunner.moc"
