// The PDF split job on real documents: part names and contents, messages,
// failures per row, passwords and stop.

#include "support/jobdriver.h"
#include "support/testfiles.h"
#include "tarnivel/pdffixtures.h"

#include "task/taskmetatypes.h"
#include "task/taskobject.h"
#include "tools/pdf/pdfsplittask.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// Lets CfgPdfSplit be a column type in writesNamedParts_data.
Q_DECLARE_METATYPE(CfgPdfSplit)

namespace {

// Which whole-page way options() switches on; CutOnly turns WholePage off so that only the in-page
// cut runs.
enum Way { Runs, Interleaved, List, CutOnly };

// count goes into both EachCount and GapCount, and only the flag that matches way is raised; list
// is stored as SpecialStr whatever the way.
CfgPdfSplit options(const QString &folder, Way way, int count, const QString &list = QString())
{
    CfgPdfSplit cfg;
    cfg.SavePath = folder;
    cfg.WholePage = way != CutOnly;
    cfg.EachPage = way == Runs;
    cfg.EachCount = count;
    cfg.GapPage = way == Interleaved;
    cfg.GapCount = count;
    cfg.SpecialPage = way == List;
    cfg.SpecialStr = list;
    return cfg;
}

// A count of 0 leaves that direction's flag off, while InPage is always raised.
CfgPdfSplit withCut(CfgPdfSplit cfg, int vertical, int horizontal)
{
    cfg.InPage = true;
    cfg.VerticalSplit = vertical > 0;
    cfg.VerticalCount = vertical;
    cfg.HorizontalSplit = horizontal > 0;
    cfg.HorizontalCount = horizontal;
    return cfg;
}

// Hidden files are listed too, so staged dot files would show up in the comparisons; names come
// sorted.
QStringList namesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

} // namespace

class TstPdfSplitTask : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void writesNamedParts_data();
    void writesNamedParts();
    void reportsEachStep();
    void cutsAPageIntoEqualPieces();
    void emptyPageListFailsItsRow();
    void unopenableSourceFailsItsRowOnly();
    void partNotWrittenIsNotCut();
    void noOutputFolderWritesNothing();
    void encryptedSource_data();
    void encryptedSource();
    void stopWhileWritingRuns();
    void countsOutOfRangeAreBounded();

private:
    // The task is made on the heap and handed to m_jobs; files go both into cfg.splitFiles and to
    // the driver as its rows.
    StepRecorder *run(const CfgPdfSplit &cfg, const QStringList &files, bool stopAtFirstPart = false);
    QString path(const QString &name) const { return m_dir->filePath(name); }
    QString out(const QString &name = QString()) const { return m_dir->filePath(QStringLiteral("out/") + name); }
    QString document(const QString &name, int pages, const QString &password = QString());

    // Held by pointer so that init can make a fresh folder for every test function and every data
    // row, and cleanup can remove it.
    std::unique_ptr<QTemporaryDir> m_dir;
    JobDriver m_jobs;
};

void TstPdfSplitTask::initTestCase()
{
    registerTaskMetaTypes();
}

void TstPdfSplitTask::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // Every test writes its parts into out/, which must exist beforehand because the task does not
    // create it (see noOutputFolderWritesNothing).
    QVERIFY(QDir().mkpath(out()));
}

void TstPdfSplitTask::cleanup()
{
    // No staged .tarnivel-* file may be left in out/ after any test; this check must come before
    // m_dir.reset(), which deletes the evidence.
    QVERIFY(QDir(out()).entryList({QStringLiteral(".tarnivel-*")}, QDir::Files | QDir::Hidden).isEmpty());
    // The driver is reset before the folder it wrote into is removed.
    m_jobs.reset();
    m_dir.reset();
}

QString TstPdfSplitTask::document(const QString &name, int pages, const QString &password)
{
    pdffix::Options o;
    o.userPassword = password;
    const QString p = path(name);
    // A fixture that fails only warns; the path is still returned and the test's own checks then
    // fail.
    if (!pdffix::write(p, pdffix::markedPages(pages), o))
        qWarning("fixture not written");
    return p;
}

StepRecorder *TstPdfSplitTask::run(const CfgPdfSplit &base, const QStringList &files, bool stopAtFirstPart)
{
    auto *task = new PdfSplitTask;
    task->cfg = base;
    task->cfg.splitFiles = files;
    // Asks for a stop once the save-success message appears, that is, right after the first part
    // is saved.
    if (stopAtFirstPart)
        stopAtMessage(task, QStringLiteral("保存文件成功。"));
    return m_jobs.run(task, files);
}

void TstPdfSplitTask::writesNamedParts_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("pages");
    QTest::addColumn<CfgPdfSplit>("cfg");
    // "file: texts of its pages, one per page, joined by |" or "file: #page count".
    QTest::addColumn<QStringList>("expected");

    // An empty folder in every row; writesNamedParts sets SavePath to out().
    const QString o; // the folder is set in the test
    // The numbers in a name are zero-padded to the digit count of the source's page count: 10
    // pages gives two digits, so 4 parts of 3 pages become 01-01-03 to 04-10-10.
    QTest::newRow("10 pages in runs of 3")
        << "doc.pdf" << 10 << options(o, Runs, 3)
        << QStringList{"doc.01-01-03.pdf: P1|P2|P3", "doc.02-04-06.pdf: P4|P5|P6", "doc.03-07-09.pdf: P7|P8|P9",
                       "doc.04-10-10.pdf: P10"};
    // A run longer than the document gives one part of all 5 pages, with single digits.
    QTest::newRow("5 pages in runs of 10") << "doc.pdf" << 5 << options(o, Runs, 10)
                                           << QStringList{"doc.1-1-5.pdf: P1|P2|P3|P4|P5"};
    // Part k takes pages k, k+3 and so on, and is named by its index and its first and last page:
    // part 1 is pages 1, 4 and 7, so 1-1-7; part 3 is pages 3 and 6, so 3-3-6.
    QTest::newRow("7 pages in 3 interleaved parts")
        << "doc.pdf" << 7 << options(o, Interleaved, 3)
        << QStringList{"doc.1-1-7.pdf: P1|P4|P7", "doc.2-2-5.pdf: P2|P5", "doc.3-3-6.pdf: P3|P6"};
    // Asking for 4 parts of 2 pages gives only 2 parts.
    QTest::newRow("2 pages in 4 interleaved parts") << "doc.pdf" << 2 << options(o, Interleaved, 4)
                                                    << QStringList{"doc.1-1-1.pdf: P1", "doc.2-2-2.pdf: P2"};
    // Listed pages come out in ascending order whatever order they are given in: P3, then P8 to
    // P15, named 01-03-15 by the first and last page.
    QTest::newRow("list 8-15,3 of 20")
        << "doc.pdf" << 20 << options(o, List, 1, QStringLiteral("8-15,3"))
        << QStringList{"doc.01-03-15.pdf: P3|P8|P9|P10|P11|P12|P13|P14|P15"};
    // Pages 1 to 3 plus 8 to 15 give 3 + 8 = 11 pages in a single part.
    QTest::newRow("list 1,2,3,8-15 of 20") << "doc.pdf" << 20 << options(o, List, 1, QStringLiteral("1,2,3,8-15"))
                                           << QStringList{"doc.01-01-15.pdf: #11"};
    // Pages outside 1..5 are dropped: 4-99 keeps only 4 and 5, while 0 and 7 add nothing.
    QTest::newRow("list with pages beyond the end") << "doc.pdf" << 5 << options(o, List, 1, QStringLiteral("4-99,0,7"))
                                                    << QStringList{"doc.1-4-5.pdf: P4|P5"};
    // With WholePage off, each of the 10 pages is cut into 2 × 3 = 6 pieces, giving 60 pages in
    // one file named over the whole document.
    QTest::newRow("cut only, vertical 2 horizontal 3") << "doc.pdf" << 10 << withCut(options(o, CutOnly, 1), 2, 3)
                                                       << QStringList{"doc.01-01-60.pdf: #60"};
    // Each 5-page part is kept and also cut in two into a file named after the part plus .1-1-N;
    // the last part of 2 pages gives 4 pieces, and its counter has one digit because the part
    // itself has fewer than 10 pages.
    QTest::newRow("runs of 5 then cut in 2")
        << "doc.pdf" << 12 << withCut(options(o, Runs, 5), 2, 0)
        << QStringList{"doc.01-01-05.1-1-10.pdf: #10", "doc.01-01-05.pdf: P1|P2|P3|P4|P5",
                       "doc.02-06-10.1-1-10.pdf: #10", "doc.02-06-10.pdf: P6|P7|P8|P9|P10",
                       "doc.03-11-12.1-1-4.pdf: #4", "doc.03-11-12.pdf: P11|P12"};
    // Per cent signs and digits in the name must come out unchanged in the part name.
    QTest::newRow("per cent signs and digits") << "r%1%2.pdf" << 5 << options(o, Runs, 5)
                                               << QStringList{"r%1%2.1-1-5.pdf: #5"};
    // Without a dot, the part numbers are appended and no extension follows.
    QTest::newRow("a name without a dot") << "doc" << 5 << options(o, Runs, 5) << QStringList{"doc.1-1-5: #5"};
    QTest::newRow("no dot, runs then cut")
        << "scan" << 4 << withCut(options(o, Runs, 3), 2, 0)
        << QStringList{"scan.1-1-3: P1|P2|P3", "scan.1-1-3.1-1-6: #6", "scan.2-4-4: P4", "scan.2-4-4.1-1-2: #2"};
    // A name whose only dot is the first character counts as having no extension: ".doc" stays
    // whole as the base.
    QTest::newRow("only a leading dot") << ".doc" << 2 << options(o, Runs, 1)
                                        << QStringList{".doc.1-1-1: P1", ".doc.2-2-2: P2"};
    QTest::newRow("chinese name") << "年度 报告.pdf" << 3 << options(o, Runs, 2)
                                  << QStringList{"年度 报告.1-1-2.pdf: P1|P2", "年度 报告.2-3-3.pdf: P3"};
}

void TstPdfSplitTask::writesNamedParts()
{
    QFETCH(QString, name);
    QFETCH(int, pages);
    QFETCH(CfgPdfSplit, cfg);
    QFETCH(QStringList, expected);

    const QString source = document(name, pages);
    cfg.SavePath = out();
    StepRecorder *rec = run(cfg, {source});
    QVERIFY(rec->ended());
    // One row, and both the row's end and the job's final step report 0.
    QCOMPARE(rec->rowEnds().size(), 1);
    QCOMPARE(rec->rowEnds().first().result, 0);
    QCOMPARE(rec->steps.last().result, 0);

    QStringList files;
    for (const QString &e : expected)
        files << e.section(QStringLiteral(": "), 0, 0);
    // Sorted to match the name order that namesIn returns.
    files.sort();
    QCOMPARE(namesIn(out()), files);
    for (const QString &e : expected) {
        const QString file = out(e.section(QStringLiteral(": "), 0, 0));
        const QString what = e.section(QStringLiteral(": "), 1);
        // The # form checks only the page count; it is used where pieces do not carry one text per
        // page.
        if (what.startsWith(QLatin1Char('#')))
            QCOMPARE(pdffix::pageCount(file), what.mid(1).toInt());
        else
            QCOMPARE(pdffix::pageTexts(file), what.split(QLatin1Char('|')));
    }
}

void TstPdfSplitTask::reportsEachStep()
{
    const QString source = document(QStringLiteral("doc.pdf"), 4);
    // Four pages in runs of 3 cut in two: first the source is opened and both parts saved, then
    // each saved part is opened again and its cut is saved, which makes 7 messages between the
    // item's begin and end.
    StepRecorder *rec = run(withCut(options(out(), Runs, 3), 2, 0), {source});
    QCOMPARE(rec->codes(), (QList<int>{StepTaskBegin, StepItemBegin, StepMessage, StepMessage, StepMessage,
                                       StepMessage, StepMessage, StepMessage, StepMessage, StepItemEnd,
                                       StepTaskEnd}));
    QCOMPARE(stepMessages(rec), (QStringList{
                                QStringLiteral("打开文件成功。") + source,
                                QStringLiteral("保存文件成功。") + out(QStringLiteral("doc.1-1-3.pdf")),
                                QStringLiteral("保存文件成功。") + out(QStringLiteral("doc.2-4-4.pdf")),
                                QStringLiteral("打开文件成功。") + out(QStringLiteral("doc.1-1-3.pdf")),
                                QStringLiteral("保存文件成功。") + out(QStringLiteral("doc.1-1-3.1-1-6.pdf")),
                                QStringLiteral("打开文件成功。") + out(QStringLiteral("doc.2-4-4.pdf")),
                                QStringLiteral("保存文件成功。") + out(QStringLiteral("doc.2-4-4.1-1-2.pdf")),
                            }));
    // The row's end step names the driver's first row.
    QCOMPARE(rec->rowEnds().first().row, m_jobs.row(0));
}

void TstPdfSplitTask::cutsAPageIntoEqualPieces()
{
    pdffix::Page page;
    // One text near each corner; a 2 × 2 cut must give four 300 × 400 pieces ordered top left, top
    // right, bottom left, bottom right.
    page.texts = {{20, 760, QStringLiteral("TL")}, {540, 760, QStringLiteral("TR")},
                  {20, 20, QStringLiteral("BL")}, {540, 20, QStringLiteral("BR")}};
    const QString source = path(QStringLiteral("page.pdf"));
    QVERIFY(pdffix::write(source, {page}));
    StepRecorder *rec = run(withCut(options(out(), CutOnly, 1), 2, 2), {source});
    QCOMPARE(rec->rowEnds().first().result, 0);
    const QString cut = out(QStringLiteral("page.1-1-4.pdf"));
    QCOMPARE(pdffix::pageSizes(cut), (QList<QSizeF>{{300, 400}, {300, 400}, {300, 400}, {300, 400}}));
    QCOMPARE(pdffix::pageTexts(cut), (QStringList{"TL", "TR", "BL", "BR"}));
}

void TstPdfSplitTask::emptyPageListFailsItsRow()
{
    const QString source = document(QStringLiteral("doc.pdf"), 5);
    // Three lists that name no page of a 5-page document: empty, only out-of-range or unreadable
    // entries, and only full-width separators.
    for (const QString &list : {QString(), QStringLiteral("0,6-9,x"), QStringLiteral("，；")}) {
        StepRecorder *rec = run(withCut(options(out(), List, 1, list), 2, 0), {source});
        QCOMPARE(stepMessages(rec).last(), QStringLiteral("没有设置好要提取的页。"));
        QCOMPARE(rec->rowEnds().first().result, -1);
        QCOMPARE(rec->rowEnds().first().message, QStringLiteral("没有设置好要提取的页。"));
        QCOMPARE(rec->steps.last().result, -1);
        // Nothing is written even though the cut is also asked for.
        QVERIFY(namesIn(out()).isEmpty());
    }
}

void TstPdfSplitTask::unopenableSourceFailsItsRowOnly()
{
    const QString a = document(QStringLiteral("a.pdf"), 2);
    const QString broken = path(QStringLiteral("broken.pdf"));
    QVERIFY(writeBytes(broken, "not a pdf at all"));
    const QString c = document(QStringLiteral("c.pdf"), 3);
    // The broken file in the middle fails only its own row; the files on either side still split,
    // and the job's last step reports -1 with the count of failed files.
    StepRecorder *rec = run(withCut(options(out(), CutOnly, 1), 0, 2), {a, broken, c});

    const QList<RecordedStep> ends = rec->rowEnds();
    QCOMPARE(ends.size(), 3);
    QCOMPARE(ends.at(0).result, 0);
    QCOMPARE(ends.at(1).result, -1);
    QCOMPARE(ends.at(1).message, QStringLiteral("打开文件失败。") + broken + QStringLiteral("（不是PDF文档，或文档已损坏而无法修复）"));
    QCOMPARE(ends.at(2).result, 0);
    QCOMPARE(rec->steps.last().result, -1);
    QCOMPARE(rec->steps.last().message, QStringLiteral("完成，有1个文件失败。"));
    // Two horizontal pieces a page: 2 pages of a give 4, and 3 pages of c give 6.
    QCOMPARE(namesIn(out()), (QStringList{"a.1-1-4.pdf", "c.1-1-6.pdf"}));

    // Each row's steps enclose the messages of its own document alone.
    int row = -1;
    // The row index moves on at each item begin, and each message must name that row's own file.
    for (const RecordedStep &s : rec->steps) {
        if (s.code == StepItemBegin)
            ++row;
        if (s.code == StepMessage)
            QVERIFY2(s.message.contains(QStringList{"a.", "broken.", "c."}.at(row)), qPrintable(s.message));
    }
}

void TstPdfSplitTask::partNotWrittenIsNotCut()
{
    const QString source = document(QStringLiteral("doc.pdf"), 6);
    // A folder where the second part should go: that part cannot be written.
    QVERIFY(QDir().mkpath(out(QStringLiteral("doc.2-3-4.pdf"))));
    StepRecorder *rec = run(withCut(options(out(), Runs, 2), 0, 2), {source});
    QCOMPARE(rec->rowEnds().first().result, -1);
    QCOMPARE(rec->rowEnds().first().message,
             QStringLiteral("保存文件失败。") + out(QStringLiteral("doc.2-3-4.pdf")) + QStringLiteral("（目标位置是一个文件夹）"));
    QCOMPARE(namesIn(out()), (QStringList{"doc.1-1-2.1-1-4.pdf", "doc.1-1-2.pdf", "doc.3-5-6.1-1-4.pdf",
                                          "doc.3-5-6.pdf"}));
}

void TstPdfSplitTask::noOutputFolderWritesNothing()
{
    const QString source = document(QStringLiteral("doc.pdf"), 2);
    // An output folder that does not exist is not created: the first save fails.
    StepRecorder *rec = run(options(path(QStringLiteral("missing")), Runs, 1), {source});
    QCOMPARE(rec->rowEnds().first().result, -1);
    QVERIFY(rec->rowEnds().first().message.startsWith(QStringLiteral("保存文件失败。")));

    // Without any folder the parts would land at the root of the file system.
    rec = run(options(QString(), Runs, 1), {source});
    QCOMPARE(rec->rowEnds().first().result, -1);
    QCOMPARE(stepMessages(rec).at(1), QStringLiteral("保存文件失败。doc.1-1-1.pdf"));
    QVERIFY(!QFileInfo::exists(QStringLiteral("/doc.1-1-1.pdf")));
}

void TstPdfSplitTask::encryptedSource_data()
{
    QTest::addColumn<bool>("hasPassword");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("opens");
    // The fixture's password is "口令 1"; a shorter one is wrong, and a right one with
    // FileHasPassword off is not used.
    QTest::newRow("right password") << true << "口令 1" << true;
    QTest::newRow("wrong password") << true << "口令" << false;
    QTest::newRow("password switched off") << false << "口令 1" << false;
}

void TstPdfSplitTask::encryptedSource()
{
    QFETCH(bool, hasPassword);
    QFETCH(QString, password);
    QFETCH(bool, opens);
    // Every row uses the same source, encrypted with a user password, and is split into runs of 2
    // with each part cut in two.
    const QString source = document(QStringLiteral("locked.pdf"), 4, QStringLiteral("口令 1"));
    CfgPdfSplit cfg = withCut(options(out(), Runs, 2), 2, 0);
    cfg.FileHasPassword = hasPassword;
    cfg.FilePassword = password;
    StepRecorder *rec = run(cfg, {source});
    if (!opens) {
        QCOMPARE(rec->rowEnds().first().result, -1);
        QCOMPARE(rec->rowEnds().first().message, QStringLiteral("打开文件失败。") + source + QStringLiteral("（密码不对，或文档需要密码而没有给出）"));
        QVERIFY(namesIn(out()).isEmpty());
        return;
    }
    QCOMPARE(rec->rowEnds().first().result, 0);
    // The parts keep the protection, and the run's password opens them for the cut.
    QCOMPARE(namesIn(out()), (QStringList{"locked.1-1-2.1-1-4.pdf", "locked.1-1-2.pdf", "locked.2-3-4.1-1-4.pdf",
                                          "locked.2-3-4.pdf"}));
    // The parts stay encrypted, and the same password reads the texts of part 2.
    QVERIFY(pdffix::isEncrypted(out(QStringLiteral("locked.2-3-4.pdf"))));
    QCOMPARE(pdffix::pageTexts(out(QStringLiteral("locked.2-3-4.pdf")), password), (QStringList{"P3", "P4"}));
}

void TstPdfSplitTask::stopWhileWritingRuns()
{
    const QString a = document(QStringLiteral("a.pdf"), 6);
    const QString b = document(QStringLiteral("b.pdf"), 6);
    // Two sources, with a stop asked for at the first save: only a's first part exists, its cut
    // never runs and b is never opened, yet the task's begin and end steps are still recorded.
    StepRecorder *rec = run(withCut(options(out(), Runs, 2), 2, 0), {a, b}, true);
    QVERIFY(rec->ended());
    // The part being written is finished; nothing after it, and the row gets no end step.
    QCOMPARE(namesIn(out()), QStringList{"a.1-1-2.pdf"});
    QVERIFY(rec->rowEnds().isEmpty());
    QCOMPARE(rec->codes().first(), int(StepTaskBegin));
    QCOMPARE(rec->codes().last(), int(StepTaskEnd));
}

void TstPdfSplitTask::countsOutOfRangeAreBounded()
{
    const QString source = document(QStringLiteral("doc.pdf"), 3);
    // A run count of 0 behaves as 1: the 3 pages become three single-page parts.
    CfgPdfSplit cfg = options(out(), Runs, 0);
    StepRecorder *rec = run(cfg, {source});
    QCOMPARE(rec->rowEnds().first().result, 0);
    QCOMPARE(namesIn(out()), (QStringList{"doc.1-1-1.pdf", "doc.2-2-2.pdf", "doc.3-3-3.pdf"}));
}

QTEST_MAIN(TstPdfSplitTask)
#include "tst_pdfsplittask.moc"
