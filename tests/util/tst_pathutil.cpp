/*
 * Checks the string and path helpers: splitting a name at its last dot, taking the file name or
 * folder of a path written with / or \, joining a folder and a name, turning slashes into
 * backslashes, zero padding, digit tests, trimming by a set of characters, and the arithmetic of
 * part counts and part sizes. Every check but the backslash one is table-driven: a _data slot adds
 * rows, and its partner fetches each row and compares the helper's result with it. The tests run
 * without an application object.
 */
#include "util/pathutil.h"

#include <QtTest>

#include <limits>

class TestPathUtil : public QObject
{
    Q_OBJECT

private slots:
    void suffixes_data();
    void suffixes();
    void fileNameOf_data();
    void fileNameOf();
    void dirOf_data();
    void dirOf();
    void joinPath_data();
    void joinPath();
    void backslashes();
    void zeroPadded_data();
    void zeroPadded();
    void isAllDigits_data();
    void isAllDigits();
    void trims_data();
    void trims();
    void trimNonDigits_data();
    void trimNonDigits();
    void partCountBySize_data();
    void partCountBySize();
    void partCountByCount_data();
    void partCountByCount();
};

// Both helpers split at the last dot in the whole path, even one in a folder: "/home/a.b/file"
// gives "/home/a" and "b/file". With no dot, or a dot only at the start, both come back empty
// rather than returning the path.
void TestPathUtil::suffixes_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("suffix");
    QTest::newRow("plain") << "report.txt" << "report" << "txt";
    QTest::newRow("two dots") << "archive.tar.gz" << "archive.tar" << "gz";
    QTest::newRow("no dot") << "README" << "" << "";
    QTest::newRow("hidden style") << ".bashrc" << "" << "";
    QTest::newRow("ends in dot") << "name." << "name" << "";
    QTest::newRow("dot only in folder") << "/home/a.b/file" << "/home/a" << "b/file";
    QTest::newRow("empty") << "" << "" << "";
}

void TestPathUtil::suffixes()
{
    QFETCH(QString, path);
    QFETCH(QString, base);
    QFETCH(QString, suffix);
    QCOMPARE(removeSuffix(path), base);
    QCOMPARE(fileSuffix(path), suffix);
}

void TestPathUtil::fileNameOf_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("name");
    QTest::newRow("slashes") << "/a/b/c.txt" << "c.txt";
    QTest::newRow("backslashes") << "C:\\t\\report.txt" << "report.txt";
    QTest::newRow("trailing separators") << "/a/b//" << "b";
    QTest::newRow("bare") << "name" << "name";
    QTest::newRow("empty") << "" << "";
    QTest::newRow("slash then backslash at start") << "/\\name" << "\\name";
    QTest::newRow("backslash then slash at end") << "a\\/" << "";
}

void TestPathUtil::fileNameOf()
{
    QFETCH(QString, path);
    QFETCH(QString, name);
    QCOMPARE(::fileNameOf(path), name);
}

// The folder is the text before the last separator once trailing ones are gone; a path with one
// leading slash gives "" rather than "/", and "C:\x" gives "C:".
void TestPathUtil::dirOf_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("dir");
    QTest::newRow("file") << "/a/b/c.txt" << "/a/b";
    QTest::newRow("trailing separator") << "/a/b/" << "/a/b";
    QTest::newRow("bare") << "name" << "";
    QTest::newRow("root only") << "/name" << "";
    QTest::newRow("empty") << "" << "";
    QTest::newRow("drive root") << "C:\\x" << "C:";
}

void TestPathUtil::dirOf()
{
    QFETCH(QString, path);
    QFETCH(QString, dir);
    QCOMPARE(::dirOf(path), dir);
}

// Separators of either kind at the seam collapse into one "/", while those inside folder or name
// stay: "C:\t\" with "\x" gives "C:\t/x". An empty folder still gets the slash, giving "/b".
void TestPathUtil::joinPath_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("joined");
    QTest::newRow("plain") << "/a" << "b" << "/a/b";
    QTest::newRow("empty folder") << "" << "b" << "/b";
    QTest::newRow("empty name") << "/a" << "" << "/a/";
    QTest::newRow("doubled seam") << "/a//" << "//b" << "/a/b";
    QTest::newRow("backslash seam") << "C:\\t\\" << "\\x" << "C:\\t/x";
    QTest::newRow("inner separators kept") << "/a//b" << "c//d" << "/a//b/c//d";
}

void TestPathUtil::joinPath()
{
    QFETCH(QString, folder);
    QFETCH(QString, name);
    QFETCH(QString, joined);
    QCOMPARE(::joinPath(folder, name), joined);
}

// toBackslashes changes its argument in place, both for one string and for each entry of a list.
void TestPathUtil::backslashes()
{
    QString one = QStringLiteral("/a/b\\c");
    toBackslashes(one);
    QCOMPARE(one, QStringLiteral("\\a\\b\\c"));
    QStringList list{QStringLiteral("a/b"), QStringLiteral("c")};
    toBackslashes(list);
    QCOMPARE(list, (QStringList{QStringLiteral("a\\b"), QStringLiteral("c")}));
#ifndef Q_OS_WIN
    // "\" is an ordinary file-name character here: the native form leaves paths alone.
    QCOMPARE(nativeSeparators(QStringLiteral("/tmp/a\\b")), QStringLiteral("/tmp/a\\b"));
#endif
}

// The width counts the minus sign, so -7 at width 3 is "-07"; a value wider than the width, or a
// width of zero or less, is written as is.
void TestPathUtil::zeroPadded_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("text");
    QTest::newRow("7 at 3") << 7 << 3 << "007";
    QTest::newRow("longer than width") << 1234 << 2 << "1234";
    QTest::newRow("width 0") << 5 << 0 << "5";
    QTest::newRow("negative width") << 5 << -2 << "5";
    QTest::newRow("minus seven at 3") << -7 << 3 << "-07";
    QTest::newRow("int min") << std::numeric_limits<int>::min() << 2 << "-2147483648";
}

void TestPathUtil::zeroPadded()
{
    QFETCH(int, value);
    QFETCH(int, width);
    QFETCH(QString, text);
    QCOMPARE(::zeroPadded(value, width), text);
}

// An empty string counts as all digits; any Unicode decimal digit passes, but a letter number such
// as the Roman numeral does not.
void TestPathUtil::isAllDigits_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("digits");
    QTest::newRow("empty") << "" << true;
    QTest::newRow("ascii") << "0123" << true;
    QTest::newRow("space") << "1 2" << false;
    QTest::newRow("sign") << "-1" << false;
    QTest::newRow("arabic-indic") << QString::fromUtf8("\u0661\u0662") << true;
    QTest::newRow("fullwidth") << QString::fromUtf8("\uFF11\uFF12") << true;
    QTest::newRow("roman numeral is not decimal") << QString::fromUtf8("\u2162") << false;
}

void TestPathUtil::isAllDigits()
{
    QFETCH(QString, text);
    QFETCH(bool, digits);
    QCOMPARE(::isAllDigits(text), digits);
}

// Each trim removes characters found in the set from its end or ends and returns how many went:
// "--a-b--" with "-" loses four for "a-b", two for either end alone; matching is case-sensitive.
void TestPathUtil::trims_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("set");
    QTest::addColumn<QString>("both");
    QTest::addColumn<int>("bothCount");
    QTest::addColumn<QString>("leading");
    QTest::addColumn<QString>("trailing");
    QTest::newRow("empty set") << "xax" << "" << "xax" << 0 << "xax" << "xax";
    QTest::newRow("all in set") << "xyx" << "xy" << "" << 3 << "" << "";
    QTest::newRow("case sensitive") << "Xax" << "x" << "Xa" << 1 << "Xax" << "Xa";
    QTest::newRow("both ends") << "--a-b--" << "-" << "a-b" << 4 << "a-b--" << "--a-b";
}

void TestPathUtil::trims()
{
    QFETCH(QString, text);
    QFETCH(QString, set);
    QFETCH(QString, both);
    QFETCH(int, bothCount);
    QFETCH(QString, leading);
    QFETCH(QString, trailing);
    QString t = text;
    QCOMPARE(trimChars(t, set), bothCount);
    QCOMPARE(t, both);
    t = text;
    // The count from a one-sided trim is checked as the drop in length.
    QCOMPARE(trimLeadingChars(t, set), text.size() - leading.size());
    QCOMPARE(t, leading);
    t = text;
    QCOMPARE(trimTrailingChars(t, set), text.size() - trailing.size());
    QCOMPARE(t, trailing);
}

// Non-digit characters are stripped from both ends and counted, inner ones kept: " 700 MB" loses
// one in front and three behind, 4 in all.
void TestPathUtil::trimNonDigits_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("trimmed");
    QTest::addColumn<int>("count");
    QTest::newRow("size text") << " 700 MB" << "700" << 4;
    QTest::newRow("no number") << "abc" << "" << 3;
    QTest::newRow("inner kept") << "x1.5y" << "1.5" << 2;
    // Here a letter number is kept as a digit, unlike in isAllDigits.
    QTest::newRow("letter number counts") << QString::fromUtf8("a\u2162") << QString::fromUtf8("\u2162") << 1;
}

void TestPathUtil::trimNonDigits()
{
    QFETCH(QString, text);
    QFETCH(QString, trimmed);
    QFETCH(int, count);
    QCOMPARE(::trimNonDigits(text), count);
    QCOMPARE(text, trimmed);
}

// partCount(total, unit) is the number of parts of that size, rounded up and at least 1: 11 by 5
// gives 3, and a zero or negative total or a zero unit gives 1; a count above the qint32 maximum
// gives -1, as with 2^31 parts of 1.
void TestPathUtil::partCountBySize_data()
{
    QTest::addColumn<qint64>("total");
    QTest::addColumn<qint64>("unit");
    QTest::addColumn<int>("count");
    QTest::newRow("zero total") << qint64(0) << qint64(5) << 1;
    QTest::newRow("negative total") << qint64(-3) << qint64(5) << 1;
    QTest::newRow("zero unit") << qint64(10) << qint64(0) << 1;
    QTest::newRow("smaller than unit") << qint64(3) << qint64(5) << 1;
    QTest::newRow("exact") << qint64(10) << qint64(5) << 2;
    QTest::newRow("remainder") << qint64(11) << qint64(5) << 3;
    QTest::newRow("largest that fits") << qint64(std::numeric_limits<qint32>::max()) << qint64(1)
                                       << std::numeric_limits<qint32>::max();
    QTest::newRow("too many parts") << (qint64(1) << 40) << qint64(1) << -1;
    QTest::newRow("one past the limit") << qint64(std::numeric_limits<qint32>::max()) + 1 << qint64(1) << -1;
}

void TestPathUtil::partCountBySize()
{
    QFETCH(qint64, total);
    QFETCH(qint64, unit);
    QFETCH(int, count);
    QCOMPARE(partCount(total, unit), count);
}

// partCount(total, parts) gives the part size instead, rounded up and at least 1: 10 in 4 gives 3,
// 3 in 5 gives 1, and 2^40 in 3 gives 366503875926.
void TestPathUtil::partCountByCount_data()
{
    QTest::addColumn<qint64>("total");
    QTest::addColumn<int>("parts");
    QTest::addColumn<qint64>("size");
    QTest::newRow("7 in 5") << qint64(7) << 5 << qint64(2);
    QTest::newRow("10 in 4") << qint64(10) << 4 << qint64(3);
    QTest::newRow("3 in 5") << qint64(3) << 5 << qint64(1);
    QTest::newRow("empty") << qint64(0) << 3 << qint64(1);
    QTest::newRow("zero parts") << qint64(10) << 0 << qint64(1);
    QTest::newRow("large file") << (qint64(1) << 40) << 3 << qint64(366503875926);
}

void TestPathUtil::partCountByCount()
{
    QFETCH(qint64, total);
    QFETCH(int, parts);
    QFETCH(qint64, size);
    // The qint32 argument picks the overload that returns a size rather than a count.
    QCOMPARE(partCount(total, qint32(parts)), size);
}

QTEST_APPLESS_MAIN(TestPathUtil)
#include "tst_pathutil.moc"
