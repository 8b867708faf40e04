// Inputs that once gave wrong text reported as success: every row either
// writes exactly the source's text or fails and says why, writing nothing.

#include "support/jobdriver.h"
#include "task/taskmetatypes.h"
#include "texttestutil.h"
#include "tools/text/textjointask.h"
#include "tools/text/textsplittask.h"
#include "tools/text/textsplitter.h"

#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <atomic>
#include <thread>

using namespace texttest;

namespace {

// UTF-32 made here, not by the codec under test, mark first.
QByteArray utf32(const QString &text, bool littleEndian, bool mark)
{
    // Each code point becomes exactly four bytes, so the result length is always a multiple of
    // four and one more unit when a mark is asked for.
    QByteArray bytes;
    // toUcs4 folds a surrogate pair into one code point, so the emoji in the rows below is written
    // as a single 4-byte unit and not as two surrogates.
    QVector<uint> units = text.toUcs4();
    // The mark goes in front before the byte-order step, so it is written in the same order as the
    // text; with an empty text the result is the 4-byte mark alone.
    if (mark)
        units.prepend(0xFEFF);
    for (const uint u : units) {
        char b[4];
        // For 0xFEFF the little-endian bytes are FF FE 00 00 and the big-endian bytes are 00 00 FE
        // FF.
        if (littleEndian)
            qToLittleEndian<quint32>(u, b);
        else
            qToBigEndian<quint32>(u, b);
        bytes.append(b, 4);
    }
    return bytes;
}

} // namespace

class TestTextFaults : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void onlyTheSourcesText_data();
    void onlyTheSourcesText();
    void stopInMidFileKeepsFinishedParts();

private:
    // QTest calls cleanup after every data row as well as after every test function, so this
    // driver is reset before each row's task is started.
    JobDriver m_jobs;
};

void TestTextFaults::initTestCase()
{
    // Runs once, before any row hands a task to the driver.
    registerTaskMetaTypes();
}

void TestTextFaults::cleanup()
{
    m_jobs.reset();
}

void TestTextFaults::onlyTheSourcesText_data()
{
    QTest::addColumn<bool>("join");
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<QVariantMap>("opts");
    QTest::addColumn<QString>("failure"); // empty: the row succeeds
    QTest::addColumn<QList<QByteArray>>("outputs"); // parts in order, or the joined file

    // One code point outside the BMP, so two UTF-16 units: the text is a(1) emoji(2) \n(1) b(1)
    // emoji(2) c(1) \n(1), nine units in all.
    const QString e = QStringLiteral("😀");
    const QString text = "a" + e + "\nb" + e + "c\n";
    const QVariantMap byLine{{"SplitWay", 3}, {"PartLine", 1}};
    const QVariantMap bySize{{"SplitWay", 2}, {"PartSize", "3"}};
    for (const bool le : {true, false}) {
        const QByteArray mark = utf32(QString(), le, true);
        // Each expected part is a whole UTF-32 file of its own: the mark in the row's byte order,
        // followed by the piece.
        const auto part = [&](const QString &piece) { return mark + utf32(piece, le, false); };
        const QByteArray tag = le ? "utf-32le" : "utf-32be";
        QTest::newRow(tag + " emoji by lines") << false << utf32(text, le, true) << byLine << QString()
                                               << QList<QByteArray>{part("a" + e + "\n"), part("b" + e + "c\n")};
        // Three 16-bit units a part, a character beyond the BMP never cut.
        QTest::newRow(tag + " emoji by size") << false << utf32(text, le, true) << bySize << QString()
                                              << QList<QByteArray>{part("a" + e), part("\nb" + e), part("c\n")};
    }

    // uchardet names this ISO-8859-13; it is UTF-8 without a fault.
    const QByteArray km = "The lake covers an area of 32 km\xC2\xB2 and lies at 1,200 m above sea level.\n";
    // Joined output is UTF-8 and the source already is, so the one file expected is byte for byte
    // the source.
    QTest::newRow("utf-8 misnamed, joined") << true << km << QVariantMap() << QString() << QList<QByteArray>{km};
    // A single part gets the whole text, so that part must also equal the source's bytes.
    QTest::newRow("utf-8 misnamed, split") << false << km << QVariantMap{{"SplitWay", 1}, {"PartNum", 1}} << QString()
                                           << QList<QByteArray>{km};

    QString lone = QStringLiteral("ab");
    // A high surrogate followed by 'c' and not by a low surrogate has no code point, so neither
    // job can produce its text; both rows expect a failure and an empty out folder.
    lone += QChar(0xD800);
    lone += QStringLiteral("cd\n");
    QTest::newRow("lone surrogate joined") << true << encoded(lone, "UTF-16LE", true) << QVariantMap() << "代理字符"
                                           << QList<QByteArray>();
    QTest::newRow("lone surrogate split") << false << encoded(lone, "UTF-16LE", true) << byLine << "代理字符"
                                          << QList<QByteArray>();

    // Forty letters and a newline, then two lines that each begin with the separator.
    const QByteArray as = QByteArray(40, 'a') + "\nSEP x\nSEP y\n";
    const auto regex = [](const char *pattern) {
        return QVariantMap{{"SplitWay", 5}, {"SeparateRegex", pattern}, {"SeparateStringPlace", 1}};
    };
    // The expected parts show each match of the separator starting a new part.
    QTest::newRow("regex") << false << as << regex("SEP") << QString()
                           << QList<QByteArray>{QByteArray(40, 'a') + "\n", "SEP x\n", "SEP y\n"};
    // The nested quantifier (a+)+ against forty letters with no 'c' makes a backtracking engine
    // try an exponential number of ways; the row expects a reported failure and no parts, not a
    // hang or partial output.
    QTest::newRow("regex that exhausts the engine") << false << as << regex("(a+)+c|SEP") << "正则表达式无法"
                                                    << QList<QByteArray>();

    // One byte a part on 300,000 bytes asks for 300,000 parts; the row expects a refusal before
    // anything is written.
    QTest::newRow("300,000 parts") << false << QByteArray(300000, 'x') << QVariantMap{{"SplitWay", 2}, {"PartSize", "1"}}
                                   << "上限" << QList<QByteArray>();
}

void TestTextFaults::onlyTheSourcesText()
{
    QFETCH(bool, join);
    QFETCH(QByteArray, source);
    QFETCH(QVariantMap, opts);
    QFETCH(QString, failure);
    QFETCH(QList<QByteArray>, outputs);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("src.txt"));
    QVERIFY(writeFile(path, source));
    const QString out = dir.filePath(QStringLiteral("out"));
    QVERIFY(QDir().mkpath(out));
    const StepRecorder *rec = nullptr;
    if (join) {
        auto *task = new TextJoinTask;
        task->config.EntireFile = out + QStringLiteral("/joined.txt");
        rec = m_jobs.run(task, {path});
    } else {
        auto *task = new TextSplitTask;
        // Path is set after readJson, so the parts go into out whatever readJson leaves in Path.
        task->config.readJson(QJsonObject::fromVariantMap(opts));
        task->config.Path = out;
        rec = m_jobs.run(task, {path});
    }
    QVERIFY(rec->ended());
    // Every row has one source, so its one row end carries the verdict: result 0 with no message
    // on success, -1 with a message holding the expected text on failure.
    const RecordedStep end = rec->rowEnds().at(0);
    if (failure.isEmpty()) {
        QCOMPARE(end.message, QString());
        QCOMPARE(end.result, 0);
    } else {
        QCOMPARE(end.result, -1);
        QVERIFY2(end.message.contains(failure), qPrintable(end.message));
    }
    // Failing rows list no outputs, so the count check also proves that nothing partial was left
    // in out.
    const QStringList written = filesIn(out);
    QCOMPARE(written.size(), outputs.size());
    for (int i = 0; i < outputs.size(); ++i)
        QCOMPARE(readFile(out + QLatin1Char('/') + written.at(i)), outputs.at(i));
    // The source itself is never changed by either job.
    QCOMPARE(readFile(path), source);
}

void TestTextFaults::stopInMidFileKeepsFinishedParts()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("src.txt"));
    QByteArray source;
    // Every line is nine digits and a newline, ten bytes, so the loop ends at exactly 100,000
    // lines and 1,000,000 bytes; each 200-byte part then holds 20 whole lines, and a full run
    // would make 5,000 parts.
    for (int i = 0; source.size() < 1000000; ++i)
        source += QByteArray::number(i).rightJustified(9, '0') + '\n';
    QVERIFY(writeFile(path, source));
    const QString out = dir.filePath(QStringLiteral("out"));

    CfgTextSplit cfg;
    cfg.readJson(QJsonObject::fromVariantMap({{"SplitWay", 2}, {"PartSize", "200"}}));
    cfg.File = path;
    cfg.Path = out;
    TextSplitter splitter(cfg);
    StopFlag stop;
    splitter.setStopFlag(stop);
    // Both steps have to return 0 before split is called.
    QCOMPARE(splitter.checkOptions(), 0);
    QCOMPARE(splitter.load(), 0);

    // Stop asked for once the third part stands, while the split goes on.
    std::atomic<bool> done{false};
    // done lets the thread leave if the split ends before the third part appears, so join below
    // cannot wait forever.
    std::thread stopper([&]() {
        while (!done && !QFile::exists(out + QStringLiteral("/src.03.txt")))
            std::this_thread::yield();
        // Set on both ways out of the loop.
        stop.set(1);
    });
    const qint32 result = splitter.split();
    done = true;
    stopper.join();
    // Closed only after the thread is joined and split has returned.
    splitter.closeSource();

    // A stopped split ends with 1, not 0 or -1.
    QCOMPARE(result, 1);
    const QStringList parts = splitter.partPaths();
    // At least three parts, because the stop waited for the third; fewer than 5,000, which shows
    // the stop cut the run short.
    QVERIFY2(parts.size() >= 3 && parts.size() < 5000, qPrintable(QString::number(parts.size())));
    // Every part written is whole, and nothing else is in the folder.
    QCOMPARE(filesIn(out).size(), parts.size());
    for (int i = 0; i < parts.size(); ++i)
        QCOMPARE(readFile(parts.at(i)), source.mid(i * 200, 200));
}

QTEST_MAIN(TestTextFaults)
#include "tst_textfaults.moc"
