// The Word split on documents that are hard to cut (tables across pages,
// pages beginning inside paragraphs, changing page styles, headers and
// footers per page style, numbered lists, notes, frames and pictures,
// columns): every part it reports written holds, page for page,
// what the office's own PDF export shows on the source's pages it names, and
// every part it cannot make right fails with its reason and leaves nothing.

#include "wordtestsupport.h"

#include "office/officetestsupport.h"
#include "support/jobdriver.h"

#include "task/taskmetatypes.h"
#include "task/taskobject.h"
#include "tools/word/wordsplittask.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

class TstWordSplitCases : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { registerTaskMetaTypes(); }
    void init();
    void cleanup();

    void hardCasesGiveRightPartsOrFailVisibly_data();
    void hardCasesGiveRightPartsOrFailVisibly();

private:
    StepRecorder *run(const CfgWordSplit &cfg, const QStringList &files);
    QString out(const QString &name = QString()) const { return m_dir->filePath(QStringLiteral("out/") + name); }
    QStringList outFiles() const { return QDir(out()).entryList(QDir::Files | QDir::Hidden, QDir::Name); }

    std::unique_ptr<QTemporaryDir> m_dir;
    JobDriver m_jobs;
};

void TstWordSplitCases::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    QVERIFY(QDir().mkpath(out()));
}

void TstWordSplitCases::cleanup()
{
    // Every instance a job started has ended with it.
    QCOMPARE(officeChildren(), QList<qint64>());
    m_jobs.reset();
    m_dir.reset();
}

StepRecorder *TstWordSplitCases::run(const CfgWordSplit &base, const QStringList &files)
{
    auto *task = new WordSplitTask;
    task->cfg = base;
    task->cfg.splitFiles = files;
    return m_jobs.run(task, files, 300000);
}

void TstWordSplitCases::hardCasesGiveRightPartsOrFailVisibly_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<int>("way");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("list");
    // Cases the cut keeps right: every part must be written.
    QTest::addColumn<bool>("allWritten");
    QTest::newRow("table across pages, runs") << "table" << "docx" << int(Runs) << 2 << QString() << false;
    QTest::newRow("table across pages, page list") << "table" << "odt" << int(List) << 1 << QStringLiteral("1,3-4") << true;
    QTest::newRow("table across pages, every 2nd page") << "table" << "docx" << int(Interleaved) << 2 << QString() << false;
    QTest::newRow("pages begin inside paragraphs") << "flowing" << "docx" << int(Runs) << 3 << QString() << false;
    QTest::newRow("page styles change, every 2nd page") << "pageStyles" << "docx" << int(Interleaved) << 2 << QString() << false;
    QTest::newRow("page styles change, odt") << "pageStyles" << "odt" << int(Runs) << 2 << QString() << false;
    QTest::newRow("footnotes and endnotes") << "notes" << "docx" << int(Runs) << 2 << QString() << false;
    QTest::newRow("frames and pictures") << "frames" << "docx" << int(Runs) << 2 << QString() << false;
    QTest::newRow("columns") << "columns" << "docx" << int(Runs) << 2 << QString() << false;
    QTest::newRow("headers and footers per page style, runs of 2") << "headers" << "docx" << int(Runs) << 2 << QString() << false;
    QTest::newRow("headers and footers, runs of 3 (left pages become right)") << "headers" << "odt" << int(Runs) << 3 << QString() << false;
    QTest::newRow("headers and footers, page list, word 97") << "headers" << "doc" << int(List) << 1 << QStringLiteral("2,4-5") << false;
    QTest::newRow("first-page header, parts begin inside the run") << "firstPage" << "docx" << int(Runs) << 2 << QString() << false;
    QTest::newRow("first-page header, word 97") << "firstPage" << "doc" << int(List) << 1 << QStringLiteral("3-4") << true;
    QTest::newRow("numbered list cut in the middle") << "numbered" << "docx" << int(Runs) << 2 << QString() << false;
    QTest::newRow("numbered list, page list, odt") << "numbered" << "odt" << int(List) << 1 << QStringLiteral("3-4") << false;
    QTest::newRow("numbered list, word 97") << "numbered" << "doc" << int(Interleaved) << 2 << QString() << false;
    QTest::newRow("columns, word 97") << "columns" << "doc" << int(List) << 1 << QStringLiteral("2-3") << false;
}

void TstWordSplitCases::hardCasesGiveRightPartsOrFailVisibly()
{
    QFETCH(QString, kind);
    QFETCH(QString, suffix);
    QFETCH(int, way);
    QFETCH(int, count);
    QFETCH(QString, list);
    QFETCH(bool, allWritten);
    const QString source = m_dir->filePath(kind + QStringLiteral(".") + suffix);
    QString error;
    const QString xml = kind == QLatin1String("table") ? flatDocumentWithLongTable(120) : flatHardCase(kind);
    QVERIFY2(makeWordDocuments({{source, {}, QString(), xml}}, &error), qPrintable(error));
    // A page-number field counts the part's own pages.
    const auto numbersOff = [](QStringList pages) {
        for (QString &page : pages)
            page.replace(QRegularExpression(QStringLiteral("PGNO\\d+ENDPG")), QStringLiteral("PGNO#ENDPG"));
        return pages;
    };
    const QStringList sourcePages = numbersOff(pdfPageTexts({source}).value(0));
    QVERIFY(sourcePages.size() >= 3);

    const StepRecorder *rec = run(splitOptions(out(), Way(way), count, list), {source});
    const QStringList msgs = stepMessages(rec);
    for (const QString &m : msgs)
        qInfo("%s", qPrintable(m));
    QVERIFY(!msgs.isEmpty());
    const QRegularExpression named(QStringLiteral("^(分割文件成功|分割文件失败)。(.*\\.(\\d+)-(\\d+)-(\\d+)\\.") + suffix
                                   + QStringLiteral(")(（.+）)?$"));
    QStringList written;
    QList<QList<int>> planned;
    int lastPage = 0;
    for (const QString &m : msgs) {
        const auto match = named.match(m);
        QVERIFY2(match.hasMatch(), qPrintable(m));
        const int first = match.captured(4).toInt();
        const int last = match.captured(5).toInt();
        lastPage = qMax(lastPage, last);
        if (match.captured(1) == QStringLiteral("分割文件失败")) {
            QVERIFY2(!allWritten, qPrintable(m));
            // A failed part says why and leaves nothing behind.
            QVERIFY2(!match.captured(6).isEmpty(), qPrintable(m));
            QVERIFY2(!QFile::exists(match.captured(2)), qPrintable(m));
            continue;
        }
        QList<int> pages;
        if (way == Runs) {
            for (int p = first; p <= last; ++p)
                pages << p;
        } else if (way == Interleaved) {
            for (int p = first; p <= sourcePages.size(); p += count)
                pages << p;
        } else {
            for (const qint32 index : WordSplitTask::parsePageList(list, sourcePages.size()))
                pages << index + 1;
        }
        written << match.captured(2);
        planned << pages;
    }
    // The split counts the pages that the office's own PDF export shows.
    if (way != List)
        QCOMPARE(lastPage, sourcePages.size());
    QStringList names;
    for (const QString &path : written)
        names << QFileInfo(path).fileName();
    names.sort();
    QCOMPARE(outFiles(), names);

    const QList<QStringList> parts = pdfPageTexts(written);
    for (int i = 0; i < written.size(); ++i) {
        QStringList expected;
        for (const int p : planned.at(i))
            expected << sourcePages.value(p - 1);
        QVERIFY2(numbersOff(parts.at(i)) == expected, qPrintable(written.at(i)));
    }
    qInfo("%s: %d of %d parts written right", qPrintable(kind), int(written.size()), int(msgs.size()));
}

QTEST_MAIN(TstWordSplitCases)
#include "tst_wordsplitcases.moc"
