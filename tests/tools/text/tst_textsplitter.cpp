// The text splitter alone: the five ways on small texts, encodings kept
// through a split, part names, and the files it refuses.

#include "texttestutil.h"
#include "tools/text/textsplitter.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

using namespace texttest;

namespace {

// The outcome of one splitter run, gathered by runSplitter after the source is closed.
struct SplitRun
{
    qint32 result = 0; // of the first step that did not give 0
    // Read after closeSource; it stays empty when every step gave 0, and also when load gave 1 for
    // an empty source.
    QString error;
    // The paths of the parts in part order. The tests read them back in this order to compare with
    // the expected parts.
    QStringList partPaths;
};

// As the split job runs a splitter on one source.
SplitRun runSplitter(const CfgTextSplit &cfg)
{
    // Options are checked before the source is loaded, and the source is loaded before anything is
    // split. A non-zero value from one step skips the rest, so result holds the first non-zero
    // value.
    TextSplitter splitter(cfg);
    SplitRun run;
    run.result = splitter.checkOptions();
    if (run.result == 0)
        run.result = splitter.load();
    if (run.result == 0)
        run.result = splitter.split();
    // Runs whatever the outcome, so the error string and part list are read the same way after a
    // refusal as after a split.
    splitter.closeSource();
    run.error = splitter.errorString();
    run.partPaths = splitter.partPaths();
    return run;
}

// Builds the options from a plain map through readJson, as the job reads its JSON section.
CfgTextSplit options(const QVariantMap &values, const QString &file, const QString &folder)
{
    CfgTextSplit cfg;
    cfg.readJson(QJsonObject::fromVariantMap(values));
    // Set after readJson, so File and Path override any keys of the same name in values.
    cfg.File = file;
    cfg.Path = folder;
    return cfg;
}

} // namespace

// Drives TextSplitter directly through runSplitter. The tests check the parts each way cuts, the
// encodings and names of the parts, and the refusals that leave the output folder and the source
// untouched.
class TestTextSplitter : public QObject
{
    Q_OBJECT

private slots:
    void ways_data();
    void ways();
    void surrogatePairsStayWhole_data();
    void surrogatePairsStayWhole();
    void encodingsSurviveTheSplit_data();
    void encodingsSurviveTheSplit();
    void partNames_data();
    void partNames();
    void hundredthPart();
    void emptySourceWritesNothing();
    void refusedBeforeAnythingIsWritten_data();
    void refusedBeforeAnythingIsWritten();
    void undecodableSources_data();
    void undecodableSources();
    void sourceAndFolderFailures();
    void partThatCannotBeCreated();
    void partThatCannotBeWrittenWhole();
    void readOnlyPartIsNotReplaced();
    void tooLargeSourceIsRefused();
    void headTextTheCharsetCannotHold();
    void regexOverLoneSurrogate();
    void largeUtf8CutsAsItsText_data();
    void largeUtf8CutsAsItsText();
    void faultDeepInLargeUtf8_data();
    void faultDeepInLargeUtf8();
    void findLineEnd_data();
    void findLineEnd();
};

void TestTextSplitter::ways_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QVariantMap>("opts");
    QTest::addColumn<QStringList>("parts");

    // The five helpers build the option maps for SplitWay 1 to 5: by count, by size, by lines, by
    // string and by regex.
    const auto count = [](int n, bool extend = false) {
        return QVariantMap{{"SplitWay", 1}, {"PartNum", n}, {"PartExpandLineEnd", extend}};
    };
    const auto size = [](const QString &s, bool extend = false) {
        return QVariantMap{{"SplitWay", 2}, {"PartSize", s}, {"PartExpandLineEnd", extend}};
    };
    const auto lines = [](int n, bool merge) {
        return QVariantMap{{"SplitWay", 3}, {"PartLine", n}, {"IgnoreEmptyLine", merge}};
    };
    const auto sep = [](const QString &s, int place) {
        return QVariantMap{{"SplitWay", 4}, {"SeparateString", s}, {"SeparateStringPlace", place}};
    };
    const auto regex = [](const QString &s, int place) {
        return QVariantMap{{"SplitWay", 5}, {"SeparateRegex", s}, {"SeparateStringPlace", place}};
    };
    // Wraps every part in "<" and ">", so an empty part still shows as "<>" and the edges of each
    // part are plain.
    const auto framed = [](QVariantMap m) {
        m.insert("PartHeadAddText", true);
        m.insert("PartHeadText", "<");
        m.insert("PartTailAddText", true);
        m.insert("PartTailText", ">");
        return m;
    };

    // By count the part length is the text length divided by the count, rounded up. For 10 by 4
    // that is 3, which gives abc, def, ghi and j. For 9 by 4 it is also 3, which gives only three
    // parts. For 3 by 5 it is 1, so five parts are never reached.
    QTest::newRow("count 10 by 4") << "abcdefghij" << count(4) << QStringList{"abc", "def", "ghi", "j"};
    QTest::newRow("count 9 by 4") << "abcdefghi" << count(4) << QStringList{"abc", "def", "ghi"};
    QTest::newRow("count 3 by 5") << "abc" << count(5) << QStringList{"a", "b", "c"};
    QTest::newRow("count framed") << "abcdef" << framed(count(2)) << QStringList{"<abc>", "<def>"};
    // A size larger than the whole text leaves one part. The frame shows the head and tail texts
    // added once, around that single part.
    QTest::newRow("size 2 GB whole") << "ab\ncd" << framed(size("2 GB")) << QStringList{"<ab\ncd>"};
    QTest::newRow("size 5 KB") << "abc" << size("5 KB") << QStringList{"abc"};
    // A plain number is taken as a count of units; 4 on ten letters gives 4, 4 and 2.
    QTest::newRow("size 4") << "abcdefghij" << size("4") << QStringList{"abcd", "efgh", "ij"};
    // With PartExpandLineEnd a chunk that ends inside a line runs on to that line's end. Size 5
    // cuts "ab\ncd", which grows to "ab\ncd\n", and the next chunk starts at "ef".
    QTest::newRow("extend c5") << "ab\ncd\nef" << size("5", true) << QStringList{"ab\ncd\n", "ef"};
    QTest::newRow("extend c3") << "ab\ncd\nef" << size("3", true) << QStringList{"ab\n", "cd\n", "ef"};
    // A chunk one character into a new line (its line end two back) gets nothing added.
    QTest::newRow("extend c1") << "ab\ncd\nef" << size("1", true) << QStringList{"ab\n", "c", "d\n", "e", "f"};
    // The chunk "ab\nc" stops one character into a line and is not extended. The next four
    // characters, "def\n", end exactly on a line end.
    QTest::newRow("extend end two back") << "ab\ncdef\n" << size("4", true) << QStringList{"ab\nc", "def\n"};
    // A CR LF pair is one line end, so the chunk is never left ending between the CR and the LF.
    QTest::newRow("extend cr lf") << "abc\r\ndef" << size("4", true) << QStringList{"abc\r\n", "def"};
    QTest::newRow("extend lone cr") << "ab\rcd\ref" << size("1", true) << QStringList{"ab\r", "c", "d\r", "e", "f"};
    QTest::newRow("extend no line end, two left") << "abcde" << size("3", true) << QStringList{"abc", "de"};
    QTest::newRow("extend no line end, more left") << "abcdefg" << size("3", true) << QStringList{"abcdefg"};
    // Extension also works by count. "abc\ndefgh\ni" is 11 long, so by 3 the length is 4: "abc\n"
    // ends on a line end, "defg" grows to "defgh\n", and "i" is what is left.
    QTest::newRow("extend by count") << "ab\ncd\nef" << count(2, true) << QStringList{"ab\nc", "d\nef"};
    QTest::newRow("extend by count to line end") << "abc\ndefgh\ni" << count(3, true) << QStringList{"abc\n", "defgh\n", "i"};
    // With IgnoreEmptyLine off an empty line counts as a line and starts the second part. With it
    // on, the empty line joins the part before it and is not counted.
    QTest::newRow("lines merge off") << "a\nb\n\nc" << lines(2, false) << QStringList{"a\nb\n", "\nc"};
    QTest::newRow("lines merge on") << "a\nb\n\nc" << lines(2, true) << QStringList{"a\nb\n\n", "c"};
    // Empty lines at the very start have no part before them, so with merging they form a part of
    // their own.
    QTest::newRow("lines leading empty merged") << "\n\na\nb" << lines(1, true) << QStringList{"\n\n", "a\n", "b"};
    QTest::newRow("lines leading empty counted") << "\n\na\nb" << lines(1, false) << QStringList{"\n", "\n", "a\n", "b"};
    // CR LF and a lone CR each end a line just as LF does, and the line end stays with its line.
    QTest::newRow("lines crlf whole") << "l1\r\nl2\r\nl3\r\n" << lines(1, false) << QStringList{"l1\r\n", "l2\r\n", "l3\r\n"};
    QTest::newRow("lines crlf merged") << "l1\r\n\r\nl2\r\nl3" << lines(1, true) << QStringList{"l1\r\n\r\n", "l2\r\n", "l3"};
    QTest::newRow("lines lone cr") << "l1\rl2\rl3" << lines(2, false) << QStringList{"l1\rl2\r", "l3"};
    // Asking for more lines than the text has leaves the whole text as one part.
    QTest::newRow("lines more than there are") << "a\nb" << lines(5, false) << QStringList{"a\nb"};
    const QString l1 = QStringLiteral("the first line of some length\n");
    const QString l2 = QStringLiteral("a second line, one that ends in CR LF\r\n");
    const QString l3 = QStringLiteral("a third that ends in a lone CR\r");
    const QString l4 = QStringLiteral("and a fourth one\n");
    // Lines far longer than one character, with all three kinds of line end mixed in, so the cuts
    // can't come from a fixed width.
    QTest::newRow("long lines, each its own part") << l1 + l2 + l3 + l4 + l1 << lines(1, false) << QStringList{l1, l2, l3, l4, l1};
    QTest::newRow("long lines, three a part") << l1 + l1 + l2 + l4 + l3 + l4 + l1 << lines(3, false)
                                             << QStringList{l1 + l1 + l2, l4 + l3 + l4, l1};
    QTest::newRow("long lines, last without end") << l1 + l4 + QStringLiteral("the end") << lines(2, false)
                                                 << QStringList{l1 + l4, QStringLiteral("the end")};
    QTest::newRow("lines framed") << "a\nb\n" << framed(lines(1, false)) << QStringList{"<a\n>", "<b\n>"};
    // SeparateStringPlace 0 keeps the separator at the end of the part before it, 1 puts it at the
    // start of the part after it, and 2 drops it.
    QTest::newRow("string place 0") << "x##y##z" << sep("##", 0) << QStringList{"x##", "y##", "z"};
    QTest::newRow("string place 1") << "x##y##z" << sep("##", 1) << QStringList{"x", "##y", "##z"};
    QTest::newRow("string place 2") << "x##y##z" << sep("##", 2) << QStringList{"x", "y", "z"};
    // A separator at the very start with place 1 or 2 makes an empty first part, and that part is
    // still written.
    QTest::newRow("string at start place 1") << "##x##y" << framed(sep("##", 1)) << QStringList{"<>", "<##x>", "<##y>"};
    QTest::newRow("string at start place 2") << "##x" << framed(sep("##", 2)) << QStringList{"<>", "<x>"};
    // A separator at the very end with place 0 makes no empty last part.
    QTest::newRow("string at end place 0") << "x##" << sep("##", 0) << QStringList{"x##"};
    QTest::newRow("string absent") << "xyz" << sep("##", 0) << QStringList{"xyz"};
    // The string is matched case-sensitively: only the lower-case x cuts.
    QTest::newRow("string case-sensitive") << "aXbxc" << sep("x", 2) << QStringList{"aXb", "c"};
    // The regex places behave like the string places, and each match can have its own length
    // ("12", then "345").
    QTest::newRow("regex place 1") << "a12b345c" << regex("[0-9]+", 1) << QStringList{"a", "12b", "345c"};
    QTest::newRow("regex place 0") << "a12b345c" << regex("[0-9]+", 0) << QStringList{"a12", "b345", "c"};
    QTest::newRow("regex place 2") << "a12b345c" << regex("[0-9]+", 2) << QStringList{"a", "b", "c"};
    QTest::newRow("regex framed") << "a1b" << framed(regex("[0-9]", 1)) << QStringList{"<a>", "<1b>"};
    // "^" matches only at the start of the whole text, not after a line end, so nothing is cut
    // here.
    QTest::newRow("regex not multi-line") << "a\nb" << regex("^b", 0) << QStringList{"a\nb"};
    // A match at the very start with place 1 leaves an empty first part before the first chapter.
    QTest::newRow("regex chapters") << "第一章 a\n第二章 b\n" << regex("第.章", 1)
                                    << QStringList{"", "第一章 a\n", "第二章 b\n"};
}

void TestTextSplitter::ways()
{
    QFETCH(QString, text);
    QFETCH(QVariantMap, opts);
    QFETCH(QStringList, parts);

    // A UTF-8 source is split in its own bytes, a UTF-16 one in its decoded
    // text; both must cut in the same places.
    for (const char *codec : {"UTF-8", "UTF-16LE"}) {
        const bool utf16 = qstrcmp(codec, "UTF-16LE") == 0;
        QTemporaryDir dir;
        const QString source = dir.filePath(QStringLiteral("src.txt"));
        QVERIFY(writeFile(source, encoded(text, codec, utf16)));
        const SplitRun run = runSplitter(options(opts, source, dir.filePath(QStringLiteral("out"))));
        QCOMPARE(run.error, QString());
        QCOMPARE(run.result, 0);

        QStringList got;
        for (const QString &p : run.partPaths) {
            const QByteArray bytes = readFile(p);
            if (utf16)
                QVERIFY2(bytes.startsWith("\xFF\xFE"), qPrintable(p));
            got << decoded(bytes.mid(utf16 ? 2 : 0), codec);
        }
        QVERIFY2(got == parts, codec);
        // The count of files in the folder must equal the expected count, so no extra or stray
        // file was written beside the parts.
        QCOMPARE(filesIn(dir.filePath(QStringLiteral("out"))).size(), parts.size());
    }
}

void TestTextSplitter::surrogatePairsStayWhole_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QVariantMap>("opts");
    QTest::addColumn<QStringList>("parts");
    // The emoji is one surrogate pair in UTF-16 and four bytes in UTF-8. The source is UTF-8, so
    // cuts are made in bytes.
    const QString e = QStringLiteral("😀");
    // A cut that would land inside the emoji moves past it. So the four parts asked for come out
    // as three: "a", the emoji and "b".
    QTest::newRow("count") << "a" + e + "b" << QVariantMap{{"SplitWay", 1}, {"PartNum", 4}} << QStringList{"a", e, "b"};
    QTest::newRow("size 1") << e + e << QVariantMap{{"SplitWay", 2}, {"PartSize", "1"}} << QStringList{e, e};
    // Size 3 on "a" and two emoji lands inside the first emoji, so the first part runs on to its
    // end: 5 bytes, then 4.
    QTest::newRow("size 3") << "a" + e + e << QVariantMap{{"SplitWay", 2}, {"PartSize", "3"}} << QStringList{"a" + e, e};
}

void TestTextSplitter::surrogatePairsStayWhole()
{
    QFETCH(QString, text);
    QFETCH(QVariantMap, opts);
    QFETCH(QStringList, parts);
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("emoji.txt"));
    // Marked, since uchardet cannot tell the charset of a few bytes.
    QVERIFY(writeFile(source, encoded(text, "UTF-8", true)));
    const SplitRun run = runSplitter(options(opts, source, dir.path()));
    QCOMPARE(run.result, 0);
    QStringList got;
    for (const QString &p : run.partPaths) {
        const QByteArray bytes = readFile(p);
        // Invalid UTF-8 would turn into replacement characters on decoding and so fail this round
        // trip.
        QCOMPARE(QString::fromUtf8(bytes).toUtf8(), bytes); // valid UTF-8, nothing replaced
        got << QString::fromUtf8(bytes);
    }
    QCOMPARE(got, parts);
}

// Each split's parts read back to the source's text in the source's own
// encoding; UTF-16 and UTF-32 parts keep the mark and byte order.
void TestTextSplitter::encodingsSurviveTheSplit_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("codec");
    QTest::addColumn<bool>("mark");
    QTest::addColumn<QByteArray>("partMark");
    // partMark is what each part must start with. Byte-oriented charsets and UTF-8, even with a
    // mark in the source, give parts with no mark at all.
    QTest::newRow("gbk") << chineseSimplified() << QByteArray("GBK") << false << QByteArray();
    QTest::newRow("big5") << chineseTraditional() << QByteArray("Big5") << false << QByteArray();
    QTest::newRow("shift-jis") << japanese() << QByteArray("Shift_JIS") << false << QByteArray();
    QTest::newRow("latin-1") << french() << QByteArray("ISO-8859-1") << false << QByteArray();
    QTest::newRow("utf-8") << chineseSimplified() << QByteArray("UTF-8") << false << QByteArray();
    QTest::newRow("utf-8 with mark") << chineseSimplified() << QByteArray("UTF-8") << true << QByteArray();
    QTest::newRow("utf-16le") << chineseSimplified() << QByteArray("UTF-16LE") << true << QByteArray("\xFF\xFE");
    QTest::newRow("utf-16be") << chineseSimplified() << QByteArray("UTF-16BE") << true << QByteArray("\xFE\xFF");
    QTest::newRow("utf-32le") << japanese() << QByteArray("UTF-32LE") << true << QByteArray("\xFF\xFE\x00\x00", 4);
    QTest::newRow("utf-32be") << japanese() << QByteArray("UTF-32BE") << true << QByteArray("\x00\x00\xFE\xFF", 4);
}

void TestTextSplitter::encodingsSurviveTheSplit()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, codec);
    QFETCH(bool, mark);
    QFETCH(QByteArray, partMark);

    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("poem.txt"));
    QVERIFY(writeFile(source, encoded(text, codec.constData(), mark)));
    const QVariantMap byLines{{"SplitWay", 3}, {"PartLine", 1}};
    // One line per part, so each part can be compared byte for byte with its own line.
    const SplitRun run = runSplitter(options(byLines, source, dir.filePath(QStringLiteral("parts"))));
    QCOMPARE(run.error, QString());
    QCOMPARE(run.result, 0);

    // SkipEmptyParts drops the empty piece after the final '\n'. The counts match only while the
    // sample has no blank lines.
    const QStringList lines = text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(run.partPaths.size(), lines.size());
    for (int i = 0; i < lines.size(); ++i) {
        const QByteArray bytes = readFile(run.partPaths.at(i));
        QVERIFY2(bytes.startsWith(partMark), qPrintable(run.partPaths.at(i)));
        // Bytes for bytes what the codec makes of the line, after the mark if any.
        QCOMPARE(bytes.mid(partMark.size()), encoded(lines.at(i) + QLatin1Char('\n'), codec.constData()));
        if (partMark.isEmpty())
            QVERIFY(!bytes.startsWith("\xEF\xBB\xBF"));
    }

    // And by count the parts put together give the whole text again.
    const QVariantMap byCount{{"SplitWay", 1}, {"PartNum", 3}};
    // By count the parts must be exactly three, and joining them without their marks must give
    // back the whole text.
    const SplitRun thirds = runSplitter(options(byCount, source, dir.filePath(QStringLiteral("thirds"))));
    QCOMPARE(thirds.result, 0);
    QCOMPARE(thirds.partPaths.size(), 3);
    QString joined;
    for (const QString &p : thirds.partPaths)
        joined += decoded(readFile(p).mid(partMark.size()), codec.constData());
    QCOMPARE(joined, text);
}

void TestTextSplitter::partNames_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QStringList>("names");
    // The two-digit number goes before the last suffix, so "archive.tar.gz" keeps ".tar" in the
    // name.
    QTest::newRow("report.txt") << "report.txt" << QStringList{"report.01.txt", "report.02.txt"};
    QTest::newRow("archive.tar.gz") << "archive.tar.gz" << QStringList{"archive.tar.01.gz", "archive.tar.02.gz"};
    // With no dot in the file name the number is appended. A dot in a folder name above the file
    // is ignored.
    QTest::newRow("no dot") << "README" << QStringList{"README.01", "README.02"};
    QTest::newRow("dot only in the folder") << "notes.d/README" << QStringList{"README.01", "README.02"};
    // A "%1" in the source name must come through unchanged and not be replaced.
    QTest::newRow("percent signs") << "50%1.txt" << QStringList{"50%1.01.txt", "50%1.02.txt"};
}

void TestTextSplitter::partNames()
{
    QFETCH(QString, source);
    QFETCH(QStringList, names);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("in/") + source);
    QVERIFY(writeFile(path, "one\ntwo\n"));
    const QString out = dir.filePath(QStringLiteral("out"));
    const SplitRun run = runSplitter(options({{"SplitWay", 3}, {"PartLine", 1}}, path, out));
    QCOMPARE(run.result, 0);
    QCOMPARE(filesIn(out), names);
    // Nothing landed beside the source or anywhere else.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList({"in", "out"}));
}

void TestTextSplitter::hundredthPart()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("report.txt"));
    // 100 one-byte units by 100 parts gives one byte each. The numbers widen to three digits at
    // 100 while part 9 stays "09".
    QVERIFY(writeFile(path, QByteArray(100, 'x')));
    const SplitRun run = runSplitter(options({{"SplitWay", 1}, {"PartNum", 100}}, path, dir.filePath("out")));
    QCOMPARE(run.result, 0);
    QCOMPARE(run.partPaths.size(), 100);
    QVERIFY(run.partPaths.last().endsWith(QLatin1String("/report.100.txt")));
    QVERIFY(run.partPaths.at(8).endsWith(QLatin1String("/report.09.txt")));
}

void TestTextSplitter::emptySourceWritesNothing()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("empty.txt"));
    QVERIFY(writeFile(path, QByteArray()));
    const SplitRun run = runSplitter(options({{"SplitWay", 1}, {"PartNum", 2}}, path, dir.filePath("out")));
    // An empty source stops at load with 1 and no error, so split never runs and no file is made.
    QCOMPARE(run.result, 1);
    QCOMPARE(run.error, QString());
    QVERIFY(filesIn(dir.filePath("out")).isEmpty());
}

void TestTextSplitter::refusedBeforeAnythingIsWritten_data()
{
    QTest::addColumn<QVariantMap>("opts");
    QTest::addColumn<QString>("message");
    // Each row is one refused option and a fragment that the error must contain. Sizes must be
    // whole numbers above zero, and separator places must be 0, 1 or 2.
    QTest::newRow("no parts") << QVariantMap{{"SplitWay", 1}, {"PartNum", 0}} << "个数";
    QTest::newRow("empty size") << QVariantMap{{"SplitWay", 2}, {"PartSize", ""}} << "分块大小";
    QTest::newRow("size 0") << QVariantMap{{"SplitWay", 2}, {"PartSize", "0 KB"}} << "分块大小";
    QTest::newRow("size without digits") << QVariantMap{{"SplitWay", 2}, {"PartSize", "abc"}} << "分块大小";
    QTest::newRow("size with a fraction") << QVariantMap{{"SplitWay", 2}, {"PartSize", "1.5 GB"}} << "分块大小";
    QTest::newRow("no lines") << QVariantMap{{"SplitWay", 3}, {"PartLine", 0}} << "行数";
    QTest::newRow("empty separator") << QVariantMap{{"SplitWay", 4}, {"SeparateString", ""}} << "分割字符串";
    QTest::newRow("separator place 3") << QVariantMap{{"SplitWay", 4}, {"SeparateString", "#"}, {"SeparateStringPlace", 3}} << "位置";
    QTest::newRow("empty regex") << QVariantMap{{"SplitWay", 5}, {"SeparateRegex", ""}} << "正则表达式";
    QTest::newRow("regex does not compile") << QVariantMap{{"SplitWay", 5}, {"SeparateRegex", "(ab"}} << "正则表达式有误";
    // A regex that can match empty text is refused. This covers "x*", a bare lookahead and a word
    // boundary, since any of them would match without using up a character.
    QTest::newRow("regex matches empty text") << QVariantMap{{"SplitWay", 5}, {"SeparateRegex", "x*"}} << "空文本";
    QTest::newRow("regex empty match inside") << QVariantMap{{"SplitWay", 5}, {"SeparateRegex", "(?=two)"}} << "空文本";
    QTest::newRow("regex word boundary") << QVariantMap{{"SplitWay", 5}, {"SeparateRegex", "\\b"}} << "空文本";
    QTest::newRow("regex place -1") << QVariantMap{{"SplitWay", 5}, {"SeparateRegex", "o"}, {"SeparateStringPlace", -1}} << "位置";
    QTest::newRow("unknown way") << QVariantMap{{"SplitWay", 0}} << "分割方式";
}

void TestTextSplitter::refusedBeforeAnythingIsWritten()
{
    QFETCH(QVariantMap, opts);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("src.txt"));
    QVERIFY(writeFile(path, "one two\nthree\n"));
    // A part left from an earlier split stays as it was.
    const QString out = dir.filePath(QStringLiteral("out"));
    // An older part in the folder shows that a refusal overwrites and deletes nothing.
    QVERIFY(writeFile(out + QStringLiteral("/src.01.txt"), "earlier"));

    const SplitRun run = runSplitter(options(opts, path, out));
    QCOMPARE(run.result, -1);
    QVERIFY2(run.error.contains(message), qPrintable(run.error));
    QCOMPARE(filesIn(out), QStringList{"src.01.txt"});
    QCOMPARE(readFile(out + QStringLiteral("/src.01.txt")), QByteArray("earlier"));
    QCOMPARE(readFile(path), QByteArray("one two\nthree\n"));
}

// Bytes that the detected codec cannot decode without replacing something.
void TestTextSplitter::undecodableSources_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");
    const QByteArray gbk = encoded(chineseSimplified(), "GBK");
    const QByteArray utf8 = encoded(chineseSimplified(), "UTF-8");
    const QByteArray utf16 = encoded(chineseSimplified(), "UTF-16LE", true);
    // GBK bytes with a stray FF FE pair are refused, and the message names GB18030 as the charset
    // the text was read with.
    QTest::newRow("gbk with a stray pair") << gbk.left(40) + "\xFF\xFE" + gbk.mid(40) << "不能按GB18030编码读出";
    // Cutting two bytes off the end leaves a character without its last byte, which is refused
    // apart from the stray-byte case.
    QTest::newRow("gbk cut in a character") << gbk.left(gbk.size() - 2) << "末尾的字符不完整";
    QTest::newRow("utf-8 with a stray byte") << utf8.left(40) + "\xFF" + utf8.mid(40) << "不能按UTF-8编码读出";
    QTest::newRow("utf-8 cut in a character") << utf8.left(utf8.size() - 2) << "末尾的字符不完整";
    // One extra byte gives UTF-16 an odd length, so its last character can't be complete.
    QTest::newRow("utf-16 odd length") << utf16 + "x" << "末尾的字符不完整";
    QTest::newRow("utf-32 beyond unicode") << encoded(english(), "UTF-32LE", true) + QByteArray("\x00\x00\x11\x00", 4)
                                           << "不能按UTF-32LE编码读出";
    // English in UTF-16 without a mark is refused for its zero bytes, while Chinese in UTF-16BE
    // without a mark gets a different message.
    QTest::newRow("utf-16 without mark") << encoded(english(), "UTF-16LE") << "空字符";
    QTest::newRow("utf-16be chinese without mark") << encoded(chineseSimplified(), "UTF-16BE") << "无法识别文件的字符编码";
}

void TestTextSplitter::undecodableSources()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("src.txt"));
    QVERIFY(writeFile(path, bytes));
    const QString out = dir.filePath(QStringLiteral("out"));
    // One line per part, the same way for every row, so only the content of the source decides the
    // refusal.
    const SplitRun run = runSplitter(options({{"SplitWay", 3}, {"PartLine", 1}}, path, out));
    QCOMPARE(run.result, -1);
    QVERIFY2(run.error.contains(message), qPrintable(run.error));
    QVERIFY(filesIn(out).isEmpty());
    // The source bytes stay as they were, and the output folder gets no file.
    QCOMPARE(readFile(path), bytes);
}

void TestTextSplitter::sourceAndFolderFailures()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("src.txt"));
    QVERIFY(writeFile(path, "text\n"));
    const QVariantMap way{{"SplitWay", 1}, {"PartNum", 1}};

    // A missing source and a folder given as the source both fail when the file is opened.
    SplitRun run = runSplitter(options(way, dir.filePath("missing.txt"), dir.filePath("out")));
    QCOMPARE(run.result, -1);
    QVERIFY2(run.error.startsWith(QStringLiteral("无法打开文件")), qPrintable(run.error));

    run = runSplitter(options(way, dir.path(), dir.filePath("out")));
    QCOMPARE(run.result, -1);
    QVERIFY2(run.error.startsWith(QStringLiteral("无法打开文件")), qPrintable(run.error));

    // An empty Path is refused with its own message.
    run = runSplitter(options(way, path, QString()));
    QCOMPARE(run.result, -1);
    QVERIFY2(run.error.contains(QStringLiteral("保存目录")), qPrintable(run.error));

    // A folder below a plain file cannot be made.
    run = runSplitter(options(way, path, path + QStringLiteral("/sub")));
    QCOMPARE(run.result, -1);
    QVERIFY2(run.error.startsWith(QStringLiteral("无法创建新文件保存目录")), qPrintable(run.error));

    // Missing folders are made, parents and all.
    run = runSplitter(options(way, path, dir.filePath("a/b/c")));
    QCOMPARE(run.result, 0);
    QCOMPARE(filesIn(dir.filePath("a/b/c")), QStringList{"src.01.txt"});

    // Skipped for root, which can open a file whatever its mode bits. The read bit is taken away
    // and then put back.
    if (::geteuid() != 0) {
        QFile::setPermissions(path, QFileDevice::WriteOwner);
        run = runSplitter(options(way, path, dir.filePath("out")));
        QCOMPARE(run.result, -1);
        QVERIFY2(run.error.startsWith(QStringLiteral("无法打开文件")), qPrintable(run.error));
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
}

void TestTextSplitter::partThatCannotBeCreated()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("src.txt"));
    QVERIFY(writeFile(path, "one\ntwo\nthree\n"));
    const QString out = dir.filePath(QStringLiteral("out"));
    // A folder where the second part should go.
    QVERIFY(QDir().mkpath(out + QStringLiteral("/src.02.txt")));
    const SplitRun run = runSplitter(options({{"SplitWay", 3}, {"PartLine", 1}}, path, out));
    QCOMPARE(run.result, -1);
    QVERIFY2(run.error.startsWith(QStringLiteral("有1个分块没有写出：")) && run.error.contains(QStringLiteral("src.02.txt（目标位置是一个文件夹）")),
             qPrintable(run.error));
    // The part's number stays unused; the parts around it keep their own.
    QCOMPARE(filesIn(out), (QStringList{"src.01.txt", "src.03.txt"}));
    QCOMPARE(readFile(out + QStringLiteral("/src.01.txt")), QByteArray("one\n"));
    QCOMPARE(readFile(out + QStringLiteral("/src.03.txt")), QByteArray("three\n"));
}

void TestTextSplitter::partThatCannotBeWrittenWhole()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("src.txt"));
    // Two lines of 64 KiB each, so each part is far larger than the 4096 limit that holds inside
    // the block below.
    QVERIFY(writeFile(path, QByteArray(64 * 1024, 'a') + "\n" + QByteArray(64 * 1024, 'b') + "\n"));
    const QString out = dir.filePath(QStringLiteral("out"));
    QVERIFY(writeFile(out + QStringLiteral("/src.01.txt"), "from before"));
    SplitRun run;
    {
        // The limit holds only within this block, so the reads and checks below run without it.
        const FileSizeLimit limit(4096);
        run = runSplitter(options({{"SplitWay", 3}, {"PartLine", 1}}, path, out));
    }
    QCOMPARE(run.result, -1);
    // Both parts fail and the error counts 2. No partial part is left, and the older src.01.txt
    // keeps its bytes.
    QVERIFY2(run.error.startsWith(QStringLiteral("有2个分块没有写出：")) && run.error.contains(QStringLiteral("src.01.txt"))
                 && run.error.contains(QStringLiteral("src.02.txt")),
             qPrintable(run.error));
    // Nothing half-written is left, and the older part stays as it was.
    QCOMPARE(filesIn(out), QStringList{"src.01.txt"});
    QCOMPARE(readFile(out + QStringLiteral("/src.01.txt")), QByteArray("from before"));
}

void TestTextSplitter::readOnlyPartIsNotReplaced()
{
    // Not for root either: the user marked the file read-only.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("src.txt"));
    QVERIFY(writeFile(path, "one\ntwo\n"));
    const QString out = dir.filePath(QStringLiteral("out"));
    const QString second = out + QStringLiteral("/src.02.txt");
    QVERIFY(writeFile(second, "kept"));
    QVERIFY(QFile::setPermissions(second, QFileDevice::ReadOwner));
    const SplitRun run = runSplitter(options({{"SplitWay", 3}, {"PartLine", 1}}, path, out));
    // The write bit is put back at once, so a failing check below doesn't leave a read-only file
    // in the temporary folder.
    QFile::setPermissions(second, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QCOMPARE(run.result, -1);
    QVERIFY2(run.error.contains(QStringLiteral("src.02.txt（文件只读，不能替换）")), qPrintable(run.error));
    QCOMPARE(readFile(second), QByteArray("kept"));
    // Part 1 is still written; only the read-only part 2 is refused and kept.
    QCOMPARE(filesIn(out), (QStringList{"src.01.txt", "src.02.txt"}));
}

void TestTextSplitter::tooLargeSourceIsRefused()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("huge.txt"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // The size check comes before reading: one byte over MaxSourceBytes is refused with nothing
    // written.
    QVERIFY(f.resize(TextSplitter::MaxSourceBytes + 1)); // sparse: nothing is really written
    f.close();
    const SplitRun run = runSplitter(options({{"SplitWay", 1}, {"PartNum", 2}}, path, dir.filePath("out")));
    QCOMPARE(run.result, -1);
    QVERIFY2(run.error.startsWith(QStringLiteral("文件太大")), qPrintable(run.error));
    QVERIFY(filesIn(dir.filePath("out")).isEmpty());
}

void TestTextSplitter::headTextTheCharsetCannotHold()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big5.txt"));
    QVERIFY(writeFile(path, encoded(chineseTraditional(), "Big5")));
    // The emoji head text can't be written in Big5, so the run is refused before any part is
    // written.
    QVariantMap opts{{"SplitWay", 3}, {"PartLine", 2}, {"PartHeadAddText", true}, {"PartHeadText", "😀"}};
    SplitRun run = runSplitter(options(opts, path, dir.filePath("out")));
    QCOMPARE(run.result, -1);
    QVERIFY2(run.error.contains(QStringLiteral("每块头添加")), qPrintable(run.error));
    QVERIFY(filesIn(dir.filePath("out")).isEmpty());

    // Switched off, the text is not looked at.
    opts.insert("PartHeadAddText", false);
    run = runSplitter(options(opts, path, dir.filePath("out")));
    QCOMPARE(run.result, 0);
}

void TestTextSplitter::regexOverLoneSurrogate()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("u16.txt"));
    QString text = QStringLiteral("one 1 two 2 ");
    // A lone high surrogate at the end of UTF-16 text. Both the regex way and the string way
    // refuse it, and neither writes a part.
    text += QChar(0xD800);
    QVERIFY(writeFile(path, encoded(text, "UTF-16LE", true)));
    SplitRun run = runSplitter(options({{"SplitWay", 5}, {"SeparateRegex", "[0-9]"}}, path, dir.filePath("out")));
    QCOMPARE(run.result, -1);
    QVERIFY2(run.error.contains(QStringLiteral("代理字符")), qPrintable(run.error));
    // No way writes such text back: half a character is not text in a part either.
    run = runSplitter(options({{"SplitWay", 4}, {"SeparateString", "1"}}, path, dir.filePath("out")));
    QCOMPARE(run.result, -1);
    QVERIFY2(run.error.contains(QStringLiteral("代理字符")), qPrintable(run.error));
    QVERIFY(filesIn(dir.filePath("out")).isEmpty());
}

namespace {

// Some 3 MiB of UTF-8 in lines of many lengths, empty lines, CR LF pairs,
// emoji and "##" separators, read in several slices that end in all kinds
// of places; a CR LF pair, an emoji and a separator stand astride the
// borders of 1 MiB.
QString makeLargeText()
{
    QByteArray bytes;
    // Room for 4 MiB, which is more than the text reaches, so the buffer doesn't grow while it is
    // filled.
    bytes.reserve(int(qint64(4) << 20));
    const QByteArray words[] = {"春眠不觉晓 ", "abc ", "\xF0\x9F\x98\x80 ", "the quick brown fox ", "#"};
    int line = 0;
    // Adds generated lines while the text is more than 100 bytes short of mark, then pads with 'x'
    // to exactly mark, so whatever is added next starts at mark. A line is at most seven words
    // plus "##\n", 74 bytes at most, so the padding length is never negative.
    const auto fillTo = [&](qint64 mark) {
        while (bytes.size() < mark - 100) {
            for (int w = 0; w <= line % 7; ++w)
                bytes += words[(line + w) % 5];
            bytes += line % 11 == 0 ? "\r\n" : line % 13 == 0 ? "\n\n" : line % 97 == 0 ? "##\n" : "\n";
            ++line;
        }
        bytes += QByteArray(int(mark - bytes.size()), 'x');
    };
    // The CR lands on the last byte before 1 MiB and the LF on the first byte after it.
    fillTo((qint64(1) << 20) - 1);
    bytes += "\r\n";
    // Two of the emoji's four bytes fall before 2 MiB and two after it.
    fillTo((qint64(2) << 20) - 2);
    bytes += "\xF0\x9F\x98\x80";
    // The "##" separator sits one byte on each side of 3 MiB. The last fill adds 300000 more
    // bytes.
    fillTo((qint64(3) << 20) - 1);
    bytes += "##";
    fillTo((qint64(3) << 20) + 300000);
    return QString::fromUtf8(bytes);
}

const QString &largeText()
{
    // Built once, on first use, and shared by every data row of both large tests.
    static const QString text = makeLargeText();
    return text;
}

QString partText(const QByteArray &bytes, bool utf16)
{
    // UTF-8 parts carry no mark, while UTF-16 parts start with a 2-byte mark that is skipped
    // before the rest is read as 16-bit units.
    if (!utf16)
        return QString::fromUtf8(bytes);
    return QString::fromUtf16(reinterpret_cast<const char16_t *>(bytes.constData() + 2), (bytes.size() - 2) / 2);
}

} // namespace

void TestTextSplitter::largeUtf8CutsAsItsText_data()
{
    QTest::addColumn<QVariantMap>("opts");
    // Sizes, line counts and separator places chosen so that cuts fall at many points, including
    // across the 1 MiB borders.
    QTest::newRow("count") << QVariantMap{{"SplitWay", 1}, {"PartNum", 7}, {"PartExpandLineEnd", true}};
    QTest::newRow("size") << QVariantMap{{"SplitWay", 2}, {"PartSize", "300000"}};
    QTest::newRow("size to line ends") << QVariantMap{{"SplitWay", 2}, {"PartSize", "300001"}, {"PartExpandLineEnd", true}};
    QTest::newRow("lines") << QVariantMap{{"SplitWay", 3}, {"PartLine", 5000}};
    QTest::newRow("lines merged") << QVariantMap{{"SplitWay", 3}, {"PartLine", 4999}, {"IgnoreEmptyLine", true}};
    // More parts than are written while the source is still being cut.
    QTest::newRow("lines, many parts") << QVariantMap{{"SplitWay", 3}, {"PartLine", 1000}};
    for (const int place : {0, 1, 2})
        QTest::newRow(qPrintable(QStringLiteral("separator place %1").arg(place)))
            << QVariantMap{{"SplitWay", 4}, {"SeparateString", "##"}, {"SeparateStringPlace", place}};
}

// A large UTF-8 source (read slice by slice) gives the parts of the same
// text in UTF-16 (held whole): the same text in every part.
void TestTextSplitter::largeUtf8CutsAsItsText()
{
    QFETCH(QVariantMap, opts);
    QTemporaryDir dir;
    const QString text = largeText();
    QStringList parts[2];
    // The same text is written twice, as UTF-8 without a mark and as UTF-16LE with one. Each copy
    // gets its own folder and its own output folder.
    for (const bool utf16 : {false, true}) {
        const QString path = dir.filePath(utf16 ? QStringLiteral("u16/big.txt") : QStringLiteral("u8/big.txt"));
        QVERIFY(QDir().mkpath(QFileInfo(path).path()));
        QVERIFY(writeFile(path, utf16 ? encoded(text, "UTF-16LE", true) : text.toUtf8()));
        const SplitRun run = runSplitter(options(opts, path, QFileInfo(path).path() + QStringLiteral("/out")));
        QCOMPARE(run.result, 0);
        for (const QString &part : run.partPaths)
            parts[utf16] << partText(readFile(part), utf16);
    }
    // At least two parts, so cuts really were made. Parts are compared by index and the first
    // difference is reported.
    QVERIFY(parts[0].size() > 1);
    QCOMPARE(parts[0].size(), parts[1].size());
    for (int i = 0; i < parts[0].size(); ++i)
        QVERIFY2(parts[0].at(i) == parts[1].at(i), qPrintable(QStringLiteral("part %1 differs").arg(i + 1)));
}

void TestTextSplitter::faultDeepInLargeUtf8_data()
{
    QTest::addColumn<QByteArray>("fault");
    QTest::addColumn<QVariantMap>("opts");
    const QVariantMap lines{{"SplitWay", 3}, {"PartLine", 1000}};
    QTest::newRow("bad byte, by lines") << QByteArray("\xFF") << lines;
    QTest::newRow("nul, by lines") << QByteArray(1, '\0') << lines;
    QTest::newRow("character cut off at the end, by size") << QByteArray("\xE6\x98") << QVariantMap{{"SplitWay", 2}, {"PartSize", "1 GB"}};
    QTest::newRow("bad byte, by count") << QByteArray("\xC0\x80") << QVariantMap{{"SplitWay", 1}, {"PartNum", 3}};
}

// A fault far past the first slice still refuses the source whole.
void TestTextSplitter::faultDeepInLargeUtf8()
{
    QFETCH(QByteArray, fault);
    QFETCH(QVariantMap, opts);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.txt"));
    // A UTF-8 mark goes before the large text, so the charset is known from the start.
    QByteArray bytes = "\xEF\xBB\xBF" + largeText().toUtf8();
    // A character cut off goes last; any other fault some way before the end.
    if (fault.startsWith('\xE6'))
        bytes += fault;
    else
        bytes.insert(bytes.size() - 1000, fault);
    QVERIFY(writeFile(path, bytes));
    const SplitRun run = runSplitter(options(opts, path, dir.filePath(QStringLiteral("out"))));
    // The whole source is refused, and no part from the slices read before the fault is left.
    QCOMPARE(run.result, -1);
    QVERIFY2(run.error.contains(QStringLiteral("没有分割")), qPrintable(run.error));
    QVERIFY(filesIn(dir.filePath(QStringLiteral("out"))).isEmpty());
}

void TestTextSplitter::findLineEnd_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("end");
    // The result is the index of the last character of the first line end at or after start, or -1
    // if there is none. For CR LF that is the LF (index 3), and starting on the LF of a pair
    // returns that LF.
    QTest::newRow("lf") << "ab\ncd" << 0 << 2;
    QTest::newRow("cr lf") << "ab\r\ncd" << 0 << 3;
    QTest::newRow("cr") << "ab\rcd" << 0 << 2;
    QTest::newRow("cr last") << "ab\r" << 1 << 2;
    QTest::newRow("none") << "abcd" << 0 << -1;
    // A start equal to the length finds nothing and gives -1.
    QTest::newRow("start at end") << "ab" << 2 << -1;
    QTest::newRow("from the lf of a pair") << "a\r\nb" << 2 << 2;
}

void TestTextSplitter::findLineEnd()
{
    QFETCH(QString, text);
    QFETCH(int, start);
    QFETCH(int, end);
    QCOMPARE(TextSplitter::findLineEnd(text, start), end);
}

QTEST_GUILESS_MAIN(TestTextSplitter)
#include "tst_textsplitter.moc"
