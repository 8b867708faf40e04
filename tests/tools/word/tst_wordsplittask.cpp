// The Word split job on real documents through the office: part names,
// the pages each part holds, the messages, failures per row and per part,
// passwords, stop, and no office left running.

#include "wordtestsupport.h"

#include "office/officetestsupport.h"
#include "support/jobdriver.h"
#include "support/testfiles.h"

#include "task/taskmetatypes.h"
#include "task/taskobject.h"
#include "tools/word/wordsplittask.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// A message without the reason that a failure adds in brackets at its end.
QString withoutReason(const QString &message)
{
    QString m = message;
    if (m.endsWith(QStringLiteral("）")))
        m.truncate(m.lastIndexOf(QStringLiteral("（")));
    return m;
}

QStringList withoutReasons(const QStringList &messages)
{
    QStringList out;
    for (const QString &m : messages)
        out << withoutReason(m);
    return out;
}

} // namespace

class TstWordSplitTask : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void runsOf50Of120Pages();
    void interleavedPartsAndNoOverwrite();
    void listedOrAlreadyWrittenFileIsNeverAPart_data();
    void listedOrAlreadyWrittenFileIsNeverAPart();
    void pageListKeepsExactlyItsPages();
    void unreadableSourceFailsItsRow_data();
    void unreadableSourceFailsItsRow();
    void sourceOfAnotherKindSaysSo();
    void failedDeletionRemovesThePart();
    void emptyPageListFailsItsRow();
    void encryptedSourceGivesEncryptedParts();
    void stopBeforeTheFirstDocument();
    void stopAfterAPartFinishesThatPart();
    void noOutputFolderWritesNothing();

private:
    // Runs one WordSplitTask over `files` through m_jobs and returns the recorder of its steps.
    // `files` replaces whatever splitFiles the given settings held.
    StepRecorder *run(const CfgWordSplit &cfg, const QStringList &files, bool stopAtFirstPart = false);
    QString src(const QString &name) const { return m_fixtures.filePath(name); }
    // With no name this is the output folder itself, which init creates empty for each test.
    QString out(const QString &name = QString()) const { return m_dir->filePath(QStringLiteral("out/") + name); }
    // Hidden files are listed as well, so a leftover temporary or lock file would show up in the
    // comparisons. Names come back sorted.
    QStringList outFiles() const { return QDir(out()).entryList(QDir::Files | QDir::Hidden, QDir::Name); }

    // The sources live in m_fixtures for the whole test case. m_dir is made again for each test,
    // so every test starts with an empty output folder.
    QTemporaryDir m_fixtures;
    std::unique_ptr<QTemporaryDir> m_dir;
    JobDriver m_jobs;
};

namespace {

// A table of 120 rows inside the one cell of another, over several pages.
QString nestedLongTable()
{
    QString rows;
    for (int i = 1; i <= 120; ++i)
        rows += QStringLiteral("<table:table-row><table:table-cell><text:p>ROW%1</text:p></table:table-cell></table:table-row>").arg(i);
    // The inner table "T" of 120 rows sits in the only cell of "Outer" between FIRST and LAST, so
    // page 2 begins inside the nested table; failedDeletionRemovesThePart relies on this.
    return flatOdt(QString(), QString(),
                   QStringLiteral("<text:p>FIRST</text:p><table:table table:name=\"Outer\"><table:table-column/><table:table-row>"
                                  "<table:table-cell><table:table table:name=\"T\"><table:table-column/>%1</table:table><text:p/>"
                                  "</table:table-cell></table:table-row></table:table><text:p>LAST</text:p>")
                       .arg(rows));
}

} // namespace

void TstWordSplitTask::initTestCase()
{
    registerTaskMetaTypes();
    QVERIFY(m_fixtures.isValid());
    // report.docx exists twice, in 120 and in 20, with different page counts. d1 and d2 each hold
    // a data.docx whose markers, ONE or TWO, show which source a part came from.
    QVERIFY(QDir().mkpath(src(QStringLiteral("120"))));
    QVERIFY(QDir().mkpath(src(QStringLiteral("20"))));
    QVERIFY(QDir().mkpath(src(QStringLiteral("d1"))));
    QVERIFY(QDir().mkpath(src(QStringLiteral("d2"))));
    QString error;
    // Each entry gives a path, the page markers, a password and a body that replaces the markers.
    // "%1" is a literal part of the file name and is never filled in. locked.odt is encrypted with
    // "pw 3".
    QVERIFY2(makeWordDocuments({
                 {src(QStringLiteral("120/report.docx")), pageMarkers(120), QString(), QString()},
                 {src(QStringLiteral("20/report.docx")), pageMarkers(20), QString(), QString()},
                 {src(QStringLiteral("seven%1.docx")), pageMarkers(7), QString(), QString()},
                 {src(QStringLiteral("five.doc")), pageMarkers(5), QString(), QString()},
                 {src(QStringLiteral("locked.odt")), pageMarkers(3), QStringLiteral("pw 3"), QString()},
                 {src(QStringLiteral("table.docx")), {}, QString(), nestedLongTable()},
                 {src(QStringLiteral("d1/data.docx")), pageMarkers(2, QStringLiteral("ONE")), QString(), QString()},
                 {src(QStringLiteral("d2/data.docx")), pageMarkers(2, QStringLiteral("TWO")), QString(), QString()},
             },
                               &error),
             qPrintable(error));
    // A document cut short, as an interrupted download leaves it.
    const QByteArray whole = fileBytes(src(QStringLiteral("20/report.docx")));
    // Half of the bytes of a valid 20-page document.
    QVERIFY(writeBytes(src(QStringLiteral("bad.docx")), whole.left(whole.size() / 2)));
    // A spreadsheet under a Word name: the office opens it, as a workbook.
    QVERIFY(writeBytes(src(QStringLiteral("sheet.docx")),
                       "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                       "<office:document xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
                       "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
                       "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" office:version=\"1.2\" "
                       "office:mimetype=\"application/vnd.oasis.opendocument.spreadsheet\"><office:body>"
                       "<office:spreadsheet><table:table table:name=\"S\"><table:table-row><table:table-cell>"
                       "<text:p>A1</text:p></table:table-cell></table:table-row></table:table></office:spreadsheet>"
                       "</office:body></office:document>\n"));
}

void TstWordSplitTask::cleanupTestCase()
{
    // Once every test has run, no office process started by the tests is still alive.
    QCOMPARE(officeChildren(), QList<qint64>());
}

void TstWordSplitTask::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    QVERIFY(QDir().mkpath(out()));
}

void TstWordSplitTask::cleanup()
{
    // Every instance a job started has ended with it.
    QCOMPARE(officeChildren(), QList<qint64>());
    // The jobs are reset before the folder their files were written into is removed.
    m_jobs.reset();
    m_dir.reset();
}

StepRecorder *TstWordSplitTask::run(const CfgWordSplit &base, const QStringList &files, bool stopAtFirstPart)
{
    auto *task = new WordSplitTask;
    task->cfg = base;
    task->cfg.splitFiles = files;
    // Raises stop once the task reports its first "file split succeeded" message, which is used to
    // test stopping between parts.
    if (stopAtFirstPart)
        stopAtMessage(task, QStringLiteral("分割文件成功。"));
    return m_jobs.run(task, files, 300000);
}

void TstWordSplitTask::runsOf50Of120Pages()
{
    const QString source = src(QStringLiteral("120/report.docx"));
    const QByteArray before = fileBytes(source);
    const StepRecorder *rec = run(splitOptions(out(), Runs, 50), {source});

    // A part is named stem.index-firstPage-lastPage, each number padded to the digits of the page
    // count. 120 has 3 digits, so the first part is "001-001-050", and the last run holds only the
    // remaining 20 pages.
    const QStringList names = {"report.001-001-050.docx", "report.002-051-100.docx", "report.003-101-120.docx"};
    QCOMPARE(outFiles(), names);
    QStringList expected;
    for (const QString &n : names)
        expected << QStringLiteral("分割文件成功。") + out(n);
    QCOMPARE(stepMessages(rec), expected);
    // The recorded step codes are 10001 and 10002 around the job, 10011 and 10012 around the row,
    // and one 10003 for each of the three parts.
    QCOMPARE(rec->codes(), (QList<int>{10001, 10011, 10003, 10003, 10003, 10012, 10002}));
    QCOMPARE(rec->rowEnds().at(0).result, 0);
    QCOMPARE(rec->steps.last().result, 0);

    const QStringList all = pageMarkers(120);
    // For each part this reads back its page count and which of the given markers it holds.
    const QList<WordReadBack> back = readWordDocuments({out(names[0]), out(names[1]), out(names[2])}, all);
    QCOMPARE(back.at(0).pages, 50);
    QCOMPARE(back.at(0).markers, all.mid(0, 50));
    QCOMPARE(back.at(1).pages, 50);
    QCOMPARE(back.at(1).markers, all.mid(50, 50));
    QCOMPARE(back.at(2).pages, 20);
    QCOMPARE(back.at(2).markers, all.mid(100, 20));
    // Counting the pages left the source as it was.
    QCOMPARE(fileBytes(source), before);
}

void TstWordSplitTask::interleavedPartsAndNoOverwrite()
{
    // A read-only source with a per cent sign in its name.
    const QString source = src(QStringLiteral("seven%1.docx"));
    // The source is made read-only to show that splitting never writes to it. Permissions are
    // restored straight after the run, before any check can return early.
    QVERIFY(QFile::setPermissions(source, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    const QByteArray before = fileBytes(source);
    LogCapture log;
    const StepRecorder *first = run(splitOptions(out(), Interleaved, 3), {source});
    QVERIFY(QFile::setPermissions(source, QFile::ReadOwner | QFile::WriteOwner));

    // Interleaved by 3 over 7 pages, part k holds pages k, k+3 and k+6, so the parts are 1,4,7 /
    // 2,5 / 3,6. Each name gives the part's first and last page, and the "%1" in the stem is kept
    // unchanged.
    const QStringList names = {"seven%1.1-1-7.docx", "seven%1.2-2-5.docx", "seven%1.3-3-6.docx"};
    QCOMPARE(outFiles(), names);
    QCOMPARE(first->rowEnds().at(0).result, 0);
    QCOMPARE(fileBytes(source), before);
    // One instance counts and makes every part of the document.
    QCOMPARE(log.lines().count(QStringLiteral("启动word进程。")), 1);
    QCOMPARE(log.lines().count(QStringLiteral("停止word进程。")), 1);
    QVERIFY(log.lines().contains(QStringLiteral("获取页数。 7")));
    QCOMPARE(log.lines().count(QStringLiteral("保存文件。")), 3);

    const QStringList all = pageMarkers(7);
    const QList<WordReadBack> back = readWordDocuments({out(names[0]), out(names[1]), out(names[2])}, all);
    QCOMPARE(back.at(0).pages, 3);
    QCOMPARE(back.at(0).markers, (QStringList{"PAGE1", "PAGE4", "PAGE7"}));
    QCOMPARE(back.at(1).pages, 2);
    QCOMPARE(back.at(1).markers, (QStringList{"PAGE2", "PAGE5"}));
    QCOMPARE(back.at(2).pages, 2);
    QCOMPARE(back.at(2).markers, (QStringList{"PAGE3", "PAGE6"}));

    // The same split again: every part fails, the first run's parts stay.
    QList<QByteArray> parts;
    for (const QString &n : names)
        parts << fileBytes(out(n));
    // Every part name now exists. Each part fails, the row fails with the first failure as its
    // message, and the earlier parts keep their bytes.
    const StepRecorder *again = run(splitOptions(out(), Interleaved, 3), {source});
    QStringList expected;
    for (const QString &n : names)
        expected << QStringLiteral("分割文件失败。") + out(n);
    QCOMPARE(withoutReasons(stepMessages(again)), expected);
    QCOMPARE(again->rowEnds().at(0).result, -1);
    QCOMPARE(withoutReason(again->rowEnds().at(0).message), expected.first());
    QCOMPARE(outFiles(), names);
    for (int i = 0; i < names.size(); ++i)
        QCOMPARE(fileBytes(out(names[i])), parts[i]);
}

void TstWordSplitTask::listedOrAlreadyWrittenFileIsNeverAPart_data()
{
    // With false, the second source is named as the first source's first part would be, inside the
    // output folder d1. With true, the two sources are both data.docx in different folders, and
    // both are split into out.
    QTest::addColumn<bool>("sameNames");
    QTest::newRow("another listed source as a part name") << false;
    QTest::newRow("two sources whose parts share names") << true;
}

void TstWordSplitTask::listedOrAlreadyWrittenFileIsNeverAPart()
{
    QFETCH(bool, sameNames);
    QVERIFY(QDir().mkpath(m_dir->filePath(QStringLiteral("d1"))));
    QVERIFY(QDir().mkpath(m_dir->filePath(QStringLiteral("d2"))));
    const QString one = m_dir->filePath(QStringLiteral("d1/data.docx"));
    QVERIFY(QFile::copy(src(QStringLiteral("d1/data.docx")), one));
    // The second source: a document of its own, or one under the name of
    // the first source's first part.
    const QString two = sameNames ? m_dir->filePath(QStringLiteral("d2/data.docx"))
                                  : m_dir->filePath(QStringLiteral("d1/data.1-1-1.docx"));
    QVERIFY(QFile::copy(src(QStringLiteral("d2/data.docx")), two));
    const QString folder = sameNames ? out() : m_dir->filePath(QStringLiteral("d1"));
    const QByteArray oneBefore = fileBytes(one);
    const QByteArray twoBefore = fileBytes(two);

    // Runs of 1 over 2 pages give the parts data.1-1-1 and data.2-2-2.
    const StepRecorder *rec = run(splitOptions(folder, Runs, 1), {one, two});
    QCOMPARE(fileBytes(one), oneBefore);
    QCOMPARE(fileBytes(two), twoBefore);
    const int refusedRow = sameNames ? 1 : 0;
    QCOMPARE(rec->rowEnds().at(refusedRow).result, -1);
    // The refused row's message must say it "cannot overwrite"; if not, every step message is
    // printed.
    QVERIFY2(rec->rowEnds().at(refusedRow).message.contains(QStringLiteral("不能覆盖")),
             qPrintable(stepMessages(rec).join('\n')));
    if (sameNames) {
        // The first source's parts are its own.
        QCOMPARE(rec->rowEnds().at(0).result, 0);
        const QStringList markers = pageMarkers(2, QStringLiteral("ONE")) + pageMarkers(2, QStringLiteral("TWO"));
        const QList<WordReadBack> back
            = readWordDocuments({out(QStringLiteral("data.1-1-1.docx")), out(QStringLiteral("data.2-2-2.docx"))}, markers);
        QCOMPARE(back.at(0).markers, QStringList{QStringLiteral("ONE1")});
        QCOMPARE(back.at(1).markers, QStringList{QStringLiteral("ONE2")});
    }
    // The refusal leaves no temporary files in the output folder.
    QCOMPARE(leftovers(folder), QStringList());
}

void TstWordSplitTask::pageListKeepsExactlyItsPages()
{
    const QString source = src(QStringLiteral("20/report.docx"));
    // "1,2,3,8-15" over 20 pages makes a single part of 3 + 8 = 11 pages. Its name uses 2 digits
    // because the document has 20 pages: part 01, pages 01 to 15.
    const StepRecorder *rec = run(splitOptions(out(), List, 1, QStringLiteral("1,2,3,8-15")), {source});
    QCOMPARE(outFiles(), QStringList{"report.01-01-15.docx"});
    QCOMPARE(stepMessages(rec), QStringList{QStringLiteral("分割文件成功。") + out(QStringLiteral("report.01-01-15.docx"))});
    const QStringList all = pageMarkers(20);
    const WordReadBack back = readWordDocuments({out(QStringLiteral("report.01-01-15.docx"))}, all).at(0);
    // No blank page where pages were taken out or after the last one kept.
    QCOMPARE(back.pages, 11);
    QCOMPARE(back.markers, all.mid(0, 3) + all.mid(7, 8));
}

// Three ways that opening a file fails. Each gives only "open file failed" with the path, followed
// by a bracketed reason that the checks strip off.
void TstWordSplitTask::unreadableSourceFailsItsRow_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("cut short") << "bad.docx";
    QTest::newRow("missing") << "missing.docx";
    QTest::newRow("encrypted, no password") << "locked.odt";
}

void TstWordSplitTask::unreadableSourceFailsItsRow()
{
    QFETCH(QString, name);
    const StepRecorder *rec = run(splitOptions(out(), Runs, 1), {src(name)});
    QCOMPARE(withoutReasons(stepMessages(rec)), QStringList{QStringLiteral("打开文件失败。") + src(name)});
    QCOMPARE(rec->rowEnds().at(0).result, -1);
    QCOMPARE(withoutReason(rec->rowEnds().at(0).message), QStringLiteral("打开文件失败。") + src(name));
    QVERIFY(outFiles().isEmpty());
}

void TstWordSplitTask::sourceOfAnotherKindSaysSo()
{
    const QString source = src(QStringLiteral("sheet.docx"));
    const StepRecorder *rec = run(splitOptions(out(), Runs, 1), {source});
    QCOMPARE(rec->rowEnds().at(0).result, -1);
    // The whole message is compared, bracketed reason included: the office does not read this file
    // as a Word document.
    QCOMPARE(rec->rowEnds().at(0).message, QStringLiteral("打开文件失败。") + source + QStringLiteral("（办公软件不把此文件读作Word文档）"));
    QVERIFY(outFiles().isEmpty());
}

void TstWordSplitTask::failedDeletionRemovesThePart()
{
    // Page 2 starts inside a long table within a table: the office cannot
    // cut there. The part is not kept half-cut, and the next document is
    // still split.
    const QString table = src(QStringLiteral("table.docx"));
    const QString five = src(QStringLiteral("five.doc"));
    // Page 2 is asked of both sources. table.docx fails at the cut and leaves no file, while
    // five.doc still yields the part five.1-2-2.doc.
    const StepRecorder *rec = run(splitOptions(out(), List, 1, QStringLiteral("2")), {table, five});
    const QStringList msgs = stepMessages(rec);
    QCOMPARE(msgs.size(), 2);
    QVERIFY2(msgs.at(0).startsWith(QStringLiteral("分割文件失败。") + out(QStringLiteral("table."))), qPrintable(msgs.at(0)));
    QCOMPARE(msgs.at(1), QStringLiteral("分割文件成功。") + out(QStringLiteral("five.1-2-2.doc")));
    QCOMPARE(rec->rowEnds().at(0).result, -1);
    QCOMPARE(rec->rowEnds().at(1).result, 0);
    QCOMPARE(outFiles(), QStringList{"five.1-2-2.doc"});
}

void TstWordSplitTask::emptyPageListFailsItsRow()
{
    // On 5 pages, "30-40,0" parses to no pages at all. The row then fails with "no pages set to
    // extract" before anything is written.
    const StepRecorder *rec = run(splitOptions(out(), List, 1, QStringLiteral("30-40,0")), {src(QStringLiteral("five.doc"))});
    QCOMPARE(stepMessages(rec), QStringList{QStringLiteral("没有设置好要提取的页。")});
    QCOMPARE(rec->rowEnds().at(0).result, -1);
    QVERIFY(outFiles().isEmpty());
}

void TstWordSplitTask::encryptedSourceGivesEncryptedParts()
{
    // Runs of 2 over the 3 encrypted pages give the parts 1-1-2 and 2-3-3, and both are expected
    // to carry the source's password.
    CfgWordSplit cfg = splitOptions(out(), Runs, 2);
    cfg.FileHasPassword = true;
    cfg.FilePassword = QStringLiteral("pw 3");
    const StepRecorder *rec = run(cfg, {src(QStringLiteral("locked.odt"))});
    QCOMPARE(rec->rowEnds().at(0).result, 0);
    QCOMPARE(outFiles(), (QStringList{"locked.1-1-2.odt", "locked.2-3-3.odt"}));
    const QStringList parts = {out(QStringLiteral("locked.1-1-2.odt")), out(QStringLiteral("locked.2-3-3.odt"))};
    const QList<WordReadBack> open = readWordDocuments(parts, {}, QStringLiteral("pw 3"));
    QCOMPARE(open.at(0).pages, 2);
    QCOMPARE(open.at(1).pages, 1);
    // Without the password the parts stay shut.
    const QList<WordReadBack> shut = readWordDocuments(parts, pageMarkers(3));
    QCOMPARE(shut.at(0).pages, -1);
    QCOMPARE(shut.at(0).markers, QStringList());
}

void TstWordSplitTask::stopBeforeTheFirstDocument()
{
    auto *task = new WordSplitTask;
    task->cfg = splitOptions(out(), Runs, 1);
    task->cfg.splitFiles = QStringList{src(QStringLiteral("five.doc"))};
    // With stop set before the task runs, only the job's start and end codes are recorded and no
    // row is ever begun.
    task->stopFlag.set(1);
    StepRecorder rec;
    QVERIFY(rec.runToEnd(task));
    QCOMPARE(rec.codes(), (QList<int>{10001, 10002}));
    QVERIFY(outFiles().isEmpty());
}

void TstWordSplitTask::stopAfterAPartFinishesThatPart()
{
    // five.doc in runs of 2 would give three parts. The stop raised after the first success ends
    // the job there, so seven%1.docx is never opened.
    const StepRecorder *rec = run(splitOptions(out(), Runs, 2), {src(QStringLiteral("five.doc")), src(QStringLiteral("seven%1.docx"))}, true);
    QCOMPARE(stepMessages(rec), QStringList{QStringLiteral("分割文件成功。") + out(QStringLiteral("five.1-1-2.doc"))});
    QCOMPARE(outFiles(), QStringList{"five.1-1-2.doc"});
    // The row that was begun is ended; the next document is not begun.
    QCOMPARE(rec->codes(), (QList<int>{10001, 10011, 10003, 10012, 10002}));
    QCOMPARE(readWordDocuments({out(QStringLiteral("five.1-1-2.doc"))}, {}).at(0).pages, 2);
}

void TstWordSplitTask::noOutputFolderWritesNothing()
{
    // With no output folder, the one part of 5 pages (runs of 9) fails. Its message carries only
    // the bare part name, with no folder in front of it.
    const StepRecorder *rec = run(splitOptions(QString(), Runs, 9), {src(QStringLiteral("five.doc"))});
    QCOMPARE(withoutReasons(stepMessages(rec)), QStringList{QStringLiteral("分割文件失败。five.1-1-5.doc")});
    QCOMPARE(rec->rowEnds().at(0).result, -1);
}

QTEST_GUILESS_MAIN(TstWordSplitTask)
#include "tst_wordsplittask.moc"
