// Both PDF jobs driven through the job runner, as the benchmarks drive them.

#include "support/runnerdriver.h"
#include "tarnivel/pdffixtures.h"
#include "util/fileerror.h"

#include <QDir>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>

class TstPdfRunner : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void splitAndJoinBack();
    void failedRowsGiveExitCode1();

private:
    // Hands the shared temporary folder to runJobRunner as its scratch place and returns the
    // runner's exit code; when lines is given, it receives the runner's output lines.
    int runner(const QString &key, const QJsonObject &section, const QStringList &files, QStringList *lines = nullptr)
    {
        return runJobRunner(m_dir.path(), key, section, files, lines);
    }
    QString path(const QString &name) const { return m_dir.filePath(name); }

    // One folder for the whole test case, made with the object and valid or not before
    // initTestCase checks it; both tests write into it, so the files of splitAndJoinBack are still
    // there when failedRowsGiveExitCode1 runs.
    QTemporaryDir m_dir;
};

void TstPdfRunner::initTestCase()
{
    // Skipping here skips every test, since all of them start the runner process.
    if (jobRunnerPath().isEmpty())
        QSKIP("the job runner is not built");
    QVERIFY(m_dir.isValid());
}

void TstPdfRunner::splitAndJoinBack()
{
    const QString source = path(QStringLiteral("doc.pdf"));
    QVERIFY(pdffix::write(source, pdffix::markedPages(5)));
    const QString out = path(QStringLiteral("parts"));
    QVERIFY(QDir().mkpath(out));
    // EachCount 2 over 5 pages gives three parts, pages 1-2, 3-4 and 5-5; each name is the base,
    // the part index, then the first and last page.
    QJsonObject split{{"SavePath", out}, {"WholePage", true}, {"EachPage", true}, {"EachCount", 2}};
    QCOMPARE(runner(QStringLiteral("pdfSplit"), split, {source}), 0);
    // Sorted by name so that the join gets the parts in page order and the texts come back P1 to
    // P5.
    QStringList parts = QDir(out).entryList(QDir::Files, QDir::Name);
    QCOMPARE(parts, (QStringList{"doc.1-1-2.pdf", "doc.2-3-4.pdf", "doc.3-5-5.pdf"}));
    for (QString &p : parts)
        p = out + QLatin1Char('/') + p;

    const QString joined = path(QStringLiteral("joined.pdf"));
    QJsonObject join{{"SaveFilePath", joined}, {"WholePage", true}};
    QStringList lines;
    QCOMPARE(runner(QStringLiteral("pdfJoin"), join, parts, &lines), 0);
    // The last output line carries result 0 and ends with the path of the last part joined.
    QCOMPARE(lines.last(), QStringLiteral("10002\t0\t合并文件成功。") + parts.last());
    QCOMPARE(pdffix::pageTexts(joined), (QStringList{"P1", "P2", "P3", "P4", "P5"}));
}

void TstPdfRunner::failedRowsGiveExitCode1()
{
    const QString missing = path(QStringLiteral("missing.pdf"));
    QJsonObject split{{"SavePath", m_dir.path()}, {"WholePage", true}, {"EachPage", true}};
    QStringList lines;
    // A failed row makes the runner exit with 1; its line adds the system's text for ENOENT in
    // full-width parentheses after the path.
    QCOMPARE(runner(QStringLiteral("pdfSplit"), split, {missing}, &lines), 1);
    QVERIFY(lines.contains(QStringLiteral("10003\t0\t打开文件失败。") + missing
                           + QStringLiteral("（%1）").arg(systemErrorText(ENOENT))));

    QJsonObject join{{"SaveFilePath", path(QStringLiteral("none.pdf"))}, {"WholePage", true}};
    // A join whose only source is missing exits with 1 and must not create its output file.
    QCOMPARE(runner(QStringLiteral("pdfJoin"), join, {missing}, &lines), 1);
    QVERIFY(!QFileInfo::exists(path(QStringLiteral("none.pdf"))));
}

QTEST_GUILESS_MAIN(TstPdfRunner)
#include "tst_pdfrunner.moc"
