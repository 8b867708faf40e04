// The Excel jobs driven through the job runner, as the benchmark drives them:
// a workbook split by rows and its parts joined back downwards.

#include "exceltestutil.h"
#include "support/runnerdriver.h"

#include <QDir>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

using namespace exceltest;

class TestExcelRunner : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void splitAndJoinBack();
    void failedRowExitsWithOne();

private:
    int run(const QString &key, const QJsonObject &section, const QStringList &files, QStringList *lines)
    {
        return runJobRunner(m_dir.path(), key, section, files, lines);
    }
    QString path(const QString &name) const { return m_dir.filePath(name); }

    QTemporaryDir m_dir;
    WorkbookProbe m_probe;
};

void TestExcelRunner::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QString error;
    QVERIFY2(m_probe.start(&error), qPrintable(error));
    QVERIFY(m_probe.makeWorkbook(path("book.xlsx"), {{"Data", grid("d", 1, 5, 3)}}));
}

void TestExcelRunner::cleanupTestCase()
{
    m_probe.stop();
    QCOMPARE(officeChildren(), QList<qint64>());
}

void TestExcelRunner::splitAndJoinBack()
{
    const QString out = path("parts");
    QVERIFY(QDir().mkpath(out));
    const QString source = path("book.xlsx");
    QStringList lines;
    QCOMPARE(run(QStringLiteral("excelSplit"), QJsonObject{{"Path", out}, {"SplitByLine", true}, {"LineNum", 2}},
                 {source}, &lines), 0);
    QCOMPARE(lines, (QStringList{"10001\t0\t", "10011\t0\t\t" + source, "10012\t0\t\t" + source, "10002\t0\t"}));
    QStringList parts = QDir(out).entryList(QDir::Files);
    parts.sort();
    QCOMPARE(parts, (QStringList{"book.Data.行分割.01.xlsx", "book.Data.行分割.02.xlsx", "book.Data.行分割.03.xlsx"}));

    QStringList files;
    for (const QString &p : parts)
        files << out + QLatin1Char('/') + p;
    const QString joined = path("joined.xlsx");
    QCOMPARE(run(QStringLiteral("excelJoin"), QJsonObject{{"EntireFile", joined}, {"JoinWay", 2}}, files, &lines), 0);
    QCOMPARE(lines.size(), 2 + 2 * 3);
    const QList<SheetContent> back = m_probe.read(joined);
    QCOMPARE(back.size(), 1);
    QCOMPARE(back[0].rows, grid("d", 1, 5, 3));
}

void TestExcelRunner::failedRowExitsWithOne()
{
    QStringList lines;
    const QString missing = path("missing.xlsx");
    QCOMPARE(run(QStringLiteral("excelSplit"), QJsonObject{{"Path", m_dir.path()}, {"SplitBySheet", true}},
                 {missing}, &lines), 1);
    QCOMPARE(lines.at(2), QStringLiteral("10012\t-1\t打开源文件失败：%1\t%1").arg(missing));
    QCOMPARE(run(QStringLiteral("excelJoin"), QJsonObject{{"EntireFile", path("j.xlsx")}, {"JoinWay", 1}},
                 {missing}, &lines), 1);
    QCOMPARE(lines.last(), QStringLiteral("10002\t-1\t完成，有1个文件失败。"));
}

QTEST_GUILESS_MAIN(TestExcelRunner)
#include "tst_excelrunner.moc"
