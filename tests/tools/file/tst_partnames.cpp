/*
 * Data-driven Qt tests for the free functions that turn size text into byte counts and that build
 * part-file and indexed file names. Each test slot reads the rows of its matching data slot
 * through QFETCH and compares the function's result with the expected column. checkSizeText is
 * also checked against parseSizeText, so the strict checker and the lenient parser must agree on
 * every input the checker accepts. The test object holds no state, so the rows do not depend on
 * one another.
 */
#include "tools/file/partnames.h"

#include <QtTest>

class TestPartNames : public QObject
{
    Q_OBJECT

private slots:
    void parseSizeText_data();
    void parseSizeText();
    void checkSizeText_data();
    void checkSizeText();
    void makePartFileName_data();
    void makePartFileName();
    void makeIndexedFileName_data();
    void makeIndexedFileName();
};

// Units are binary and case-insensitive, the trailing B is optional and surrounding blanks are
// trimmed. KB is 1024, MB is 1048576 and GB is 1073741824, so 700 MB is 700 × 1048576 = 734003200.
void TestPartNames::parseSizeText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("bytes");

    QTest::newRow("2 GB") << "2 GB" << Q_INT64_C(2147483648);
    QTest::newRow("1 GB") << "1 GB" << Q_INT64_C(1073741824);
    QTest::newRow("700 MB") << "700 MB" << Q_INT64_C(734003200);
    QTest::newRow("5 MB") << "5 MB" << Q_INT64_C(5242880);
    QTest::newRow("700 KB") << "700 KB" << Q_INT64_C(716800);
    QTest::newRow("5 KB") << "5 KB" << Q_INT64_C(5120);
    QTest::newRow("5k") << "5k" << Q_INT64_C(5120);
    QTest::newRow("5m") << "5m" << Q_INT64_C(5242880);
    QTest::newRow("3g") << "3g" << Q_INT64_C(3221225472);
    QTest::newRow("5kb mixed case") << "5kB" << Q_INT64_C(5120);
    QTest::newRow("blanks around") << "  5 KB \t\r\n" << Q_INT64_C(5120);
    QTest::newRow("plain bytes") << "123" << Q_INT64_C(123);
    QTest::newRow("5 B") << "5 B" << Q_INT64_C(5);
    // The lenient parser keeps the number as plain bytes when the unit is not recognised. Missing
    // digits, a decimal point or a space inside the number give 0.
    QTest::newRow("5 TB unknown unit") << "5 TB" << Q_INT64_C(5);
    QTest::newRow("K alone") << "K" << Q_INT64_C(0);
    QTest::newRow("abc") << "abc" << Q_INT64_C(0);
    QTest::newRow("empty") << "" << Q_INT64_C(0);
    QTest::newRow("1.5 GB") << "1.5 GB" << Q_INT64_C(0);
    QTest::newRow("space inside number") << "1 000" << Q_INT64_C(0);
    QTest::newRow("zero") << "0" << Q_INT64_C(0);
    // The lenient parser is expected to drop the leading minus and read the rest as 5 KB.
    QTest::newRow("sign cut off") << "-5 KB" << Q_INT64_C(5120);
    // A number past the qint64 range, or a unit product that overflows, gives 0. 8589934592 is
    // 2^33, and 2^33 × 2^30 reaches 2^63, one past the maximum. 8589934591 GB gives 2^63 − 2^30 =
    // 9223372035781033984.
    QTest::newRow("beyond 64 bits") << "99999999999999999999" << Q_INT64_C(0);
    QTest::newRow("largest number") << "9223372036854775807" << Q_INT64_C(9223372036854775807);
    QTest::newRow("unit overflows") << "8589934592 GB" << Q_INT64_C(0);
    QTest::newRow("unit just fits") << "8589934591 GB" << Q_INT64_C(9223372035781033984);
}

void TestPartNames::parseSizeText()
{
    QFETCH(QString, text);
    QFETCH(qint64, bytes);
    QCOMPARE(::parseSizeText(text), bytes);
}

// messageStart is the expected prefix of the error text. There is one prefix for each kind of
// failure: blank text, zero, an unreadable number, an unsupported unit and a value out of range.
// Unlike the lenient parser, the checker rejects "-5 KB" and "5 TB".
void TestPartNames::checkSizeText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<QString>("messageStart");

    QTest::newRow("2 GB") << "2 GB" << true << Q_INT64_C(2147483648) << QString();
    QTest::newRow("5k") << "5k" << true << Q_INT64_C(5120) << QString();
    QTest::newRow("blanks") << "  700 mb  " << true << Q_INT64_C(734003200) << QString();
    QTest::newRow("bytes with B") << "12b" << true << Q_INT64_C(12) << QString();
    QTest::newRow("plain bytes") << "12000" << true << Q_INT64_C(12000) << QString();
    QTest::newRow("empty") << "" << false << Q_INT64_C(0) << "没有填写分块大小";
    QTest::newRow("blanks only") << " \t " << false << Q_INT64_C(0) << "没有填写分块大小";
    QTest::newRow("zero") << "0" << false << Q_INT64_C(0) << "分块大小不能为0";
    QTest::newRow("zero MB") << "0 MB" << false << Q_INT64_C(0) << "分块大小不能为0";
    QTest::newRow("K alone") << "K" << false << Q_INT64_C(0) << "无法识别的分块大小";
    QTest::newRow("abc") << "abc" << false << Q_INT64_C(0) << "无法识别的分块大小";
    QTest::newRow("1.5 GB") << "1.5 GB" << false << Q_INT64_C(0) << "无法识别的分块大小";
    QTest::newRow("negative") << "-5 KB" << false << Q_INT64_C(0) << "无法识别的分块大小";
    QTest::newRow("5 TB") << "5 TB" << false << Q_INT64_C(0) << "不支持的大小单位";
    QTest::newRow("5 bytes") << "5 bytes" << false << Q_INT64_C(0) << "不支持的大小单位";
    QTest::newRow("beyond 64 bits") << "99999999999999999999" << false << Q_INT64_C(0) << "分块大小超出范围";
    QTest::newRow("unit overflows") << "8589934592 GB" << false << Q_INT64_C(0) << "分块大小超出范围";
}

void TestPartNames::checkSizeText()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(qint64, bytes);
    QFETCH(QString, messageStart);

    // got starts at -1 so that a failing call can be shown to leave the output untouched.
    qint64 got = -1;
    QString message;
    QCOMPARE(::checkSizeText(text, &got, &message), ok);
    if (ok) {
        QCOMPARE(got, bytes);
        // Accepted text must give the same value as the lenient parser.
        QCOMPARE(got, ::parseSizeText(text));
        QVERIFY(message.isEmpty());
    } else {
        QCOMPARE(got, Q_INT64_C(-1));
        // The whole message is passed along so that a mismatch shows the full text.
        QVERIFY2(message.startsWith(messageStart), qPrintable(message));
    }
}

// The field width is the digit count of count, with a minimum of two, and index is zero-padded to
// that width, so 100 parts give "100-001". The whole name is copied literally, so percent signs
// stay as they are and are not treated as argument markers.
void TestPartNames::makePartFileName_data()
{
    QTest::addColumn<QString>("entire");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("name");

    QTest::newRow("one part") << "a.bin" << 1 << 1 << "a.bin.01-01.part";
    QTest::newRow("5 of data.zip") << "data.zip" << 5 << 5 << "data.zip.05-05.part";
    QTest::newRow("9 parts") << "x" << 9 << 1 << "x.09-01.part";
    QTest::newRow("99 parts") << "x" << 99 << 7 << "x.99-07.part";
    QTest::newRow("100 parts") << "x" << 100 << 1 << "x.100-001.part";
    QTest::newRow("120 parts") << "x.bin" << 120 << 1 << "x.bin.120-001.part";
    // The expected name shows that MaxPartCount has six digits, so index 42 is padded to 000042.
    QTest::newRow("most parts") << "x" << MaxPartCount << 42 << "x.100000-000042.part";
    QTest::newRow("percent signs kept") << "r%1%2.txt" << 3 << 2 << "r%1%2.txt.03-02.part";
    QTest::newRow("no whole name") << "" << 5 << 1 << ".05-01.part";
}

void TestPartNames::makePartFileName()
{
    QFETCH(QString, entire);
    QFETCH(int, count);
    QFETCH(int, index);
    QFETCH(QString, name);
    QCOMPARE(::makePartFileName(entire, count, index), name);
}

// The number, padded to at least two digits, goes before the last extension of the file name. The
// folder is dropped, and dots in folder names are ignored. The leading dot of a hidden file does
// not start an extension. For example, archive.tar.gz with 3 gives archive.tar.03.gz.
void TestPartNames::makeIndexedFileName_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("name");

    QTest::newRow("report 1") << "/d/t/report.txt" << 1 << "report.01.txt";
    QTest::newRow("report 123") << "/d/t/report.txt" << 123 << "report.123.txt";
    QTest::newRow("two dots") << "/d/archive.tar.gz" << 3 << "archive.tar.03.gz";
    QTest::newRow("bare name") << "report.txt" << 2 << "report.02.txt";
    QTest::newRow("percent kept") << "/d/r%1.txt" << 4 << "r%1.04.txt";
    QTest::newRow("ends in a dot") << "/d/report." << 1 << "report.01.";
    QTest::newRow("no dot") << "/d/README" << 1 << "README.01";
    QTest::newRow("no dot, dotted folder") << "/d/v1.2/README" << 12 << "README.12";
    QTest::newRow("hidden file") << "/d/.bashrc" << 3 << ".bashrc.03";
    QTest::newRow("hidden file, dotted folder") << "/a.b/.profile" << 1 << ".profile.01";
    QTest::newRow("hidden with extension") << "/d/.config.ini" << 1 << ".config.01.ini";
}

void TestPartNames::makeIndexedFileName()
{
    QFETCH(QString, path);
    QFETCH(int, n);
    QFETCH(QString, name);
    const QString got = ::makeIndexedFileName(path, n);
    QCOMPARE(got, name);
    // The result must be a bare file name with no folder part.
    QVERIFY(!got.contains(QLatin1Char('/')));
}

QTEST_APPLESS_MAIN(TestPartNames)
#include "tst_partnames.moc"
