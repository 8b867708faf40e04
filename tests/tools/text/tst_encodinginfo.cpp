// Character-set detection: byte-order marks, first line endings, the
// charset uchardet gives for realistic texts, and the codec names.

#include "texttestutil.h"
#include "tools/text/encodinginfo.h"
#include "tools/text/textencoding.h"

#include <QTemporaryDir>
#include <QTest>
#include <QTextCodec>

using namespace texttest;

// Each slot named X_data supplies the rows that QtTest runs slot X with, one run for each newRow.
class TestEncodingInfo : public QObject
{
    Q_OBJECT

private slots:
    void bomKind_data();
    void bomKind();
    void lineEnding_data();
    void lineEnding();
    void charsetOfRealTexts_data();
    void charsetOfRealTexts();
    void codecName_data();
    void codecName();
    void emptyFile();
    void onlyTheFirstMebibyteIsLookedAt();
    void unreadableFile();
    void markSettlesTheEncoding_data();
    void markSettlesTheEncoding();
    void encodingFailures();
};

void TestEncodingInfo::bomKind_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("kind");
    // Kinds as the rows show: 0 none, 1 UTF-8, 2 UTF-16BE, 3 UTF-16LE, 4 UTF-32BE, 5 UTF-32LE. FF
    // FE 00 00 must read as UTF-32LE rather than as UTF-16LE followed by a NUL, while FF FE 41 00
    // stays UTF-16LE.
    QTest::newRow("utf-32le") << QByteArray("\xFF\xFE\x00\x00", 4) << 5;
    QTest::newRow("utf-16le then A") << QByteArray("\xFF\xFE\x41\x00", 4) << 3;
    QTest::newRow("utf-16le alone") << QByteArray("\xFF\xFE", 2) << 3;
    QTest::newRow("utf-32be") << QByteArray("\x00\x00\xFE\xFF", 4) << 4;
    QTest::newRow("utf-16be") << QByteArray("\xFE\xFF\x00\x41", 4) << 2;
    QTest::newRow("utf-8") << QByteArray("\xEF\xBB\xBFx") << 1;
    // Incomplete marks, down to a lone FF, count as no mark.
    QTest::newRow("half a utf-8 mark") << QByteArray("\xEF\xBB") << 0;
    QTest::newRow("one byte") << QByteArray("\xFF") << 0;
    QTest::newRow("empty") << QByteArray() << 0;
    QTest::newRow("plain") << QByteArray("plain") << 0;
}

void TestEncodingInfo::bomKind()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, kind);
    EncodingInfo info;
    detectEncoding(info, bytes, kDetectionLimit);
    QCOMPARE(info.bomKind, kind);
}

void TestEncodingInfo::lineEnding_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("kind");
    // Kinds: 1 CRLF, 2 CR, 3 LF, 0 none. Only the first ending counts, so "a\nb\r\n" gives LF, and
    // a CR as the very last byte still counts as CR.
    QTest::newRow("crlf") << QByteArray("a\r\nb") << 1;
    QTest::newRow("cr") << QByteArray("a\rb") << 2;
    QTest::newRow("lf") << QByteArray("a\nb") << 3;
    QTest::newRow("none") << QByteArray("ab") << 0;
    QTest::newRow("cr last") << QByteArray("ab\r") << 2;
    QTest::newRow("lf before crlf") << QByteArray("a\nb\r\n") << 3;
    // In UTF-16 the NUL byte between CR and LF must not split the pair: 61 00 0D 00 0A 00 62 00
    // still reads as CRLF, and so does the big-endian order.
    QTest::newRow("utf-16le crlf") << encoded(QStringLiteral("a\r\nb"), "UTF-16LE") << 1;
    QTest::newRow("utf-16be crlf") << encoded(QStringLiteral("a\r\nb"), "UTF-16BE") << 1;
    QTest::newRow("utf-16le cr") << encoded(QStringLiteral("a\rb"), "UTF-16LE") << 2;
}

void TestEncodingInfo::lineEnding()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, kind);
    EncodingInfo info;
    detectEncoding(info, bytes, kDetectionLimit);
    QCOMPARE(info.lineEnding, kind);
}

// What the installed uchardet answers for a few lines of real text; the text
// tools rely on these (GBK text reads as GB18030, ASCII as UTF-8).
void TestEncodingInfo::charsetOfRealTexts_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("charset");
    QTest::addColumn<QString>("codec");
    QTest::newRow("utf-8") << encoded(chineseSimplified(), "UTF-8") << "UTF-8" << "UTF-8";
    QTest::newRow("utf-8 with mark") << encoded(chineseSimplified(), "UTF-8", true) << "UTF-8" << "UTF-8";
    QTest::newRow("gbk") << encoded(chineseSimplified(), "GBK") << "GB18030" << "GB18030";
    QTest::newRow("gb18030") << encoded(chineseSimplified(), "GB18030") << "GB18030" << "GB18030";
    QTest::newRow("big5") << encoded(chineseTraditional(), "Big5") << "BIG5" << "BIG5";
    QTest::newRow("shift-jis") << encoded(japanese(), "Shift_JIS") << "SHIFT_JIS" << "SHIFT_JIS";
    QTest::newRow("latin-1") << encoded(french(), "ISO-8859-1") << "ISO-8859-1" << "ISO-8859-1";
    QTest::newRow("ascii") << encoded(english(), "UTF-8") << "ASCII" << "UTF-8";
    QTest::newRow("utf-16le with mark") << encoded(chineseSimplified(), "UTF-16LE", true) << "UTF-16" << "UTF-16";
    QTest::newRow("utf-16be with mark") << encoded(chineseSimplified(), "UTF-16BE", true) << "UTF-16" << "UTF-16";
    QTest::newRow("utf-32le with mark") << encoded(chineseSimplified(), "UTF-32LE", true) << "UTF-32" << "UTF-32";
    // Without a mark uchardet names no charset for UTF-16BE, and takes
    // UTF-16 English for ASCII (its NUL bytes are ASCII too).
    QTest::newRow("utf-16be without mark") << encoded(chineseSimplified(), "UTF-16BE") << "" << "";
    QTest::newRow("utf-16le english without mark") << encoded(english(), "UTF-16LE") << "ASCII" << "UTF-8";
    // One accented letter in a short line is too little for uchardet to see UTF-8.
    QTest::newRow("one line of french in utf-8") << encoded(french().section(QLatin1Char('\n'), 1, 1) + "\n", "UTF-8")
                                                 << "ISO-8859-16" << "ISO-8859-16";
}

void TestEncodingInfo::charsetOfRealTexts()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, charset);
    QFETCH(QString, codec);
    EncodingInfo info;
    // Zero means detection ran. charset keeps uchardet's own name, while codecName maps it to a
    // codec name, turning ASCII into UTF-8.
    QCOMPARE(detectEncoding(info, bytes, kDetectionLimit), 0);
    QCOMPARE(info.charset, charset);
    QCOMPARE(::codecName(info), codec);
    // The byte scan finds the LF of single-byte and multi-byte charsets; in
    // UTF-16 and UTF-32 a CR byte inside some character may come first.
    const QByteArray tag = QTest::currentDataTag();
    // The skip is decided by the data tag, so any new UTF-16 or UTF-32 row must keep those words
    // in its tag.
    if (!tag.contains("utf-16") && !tag.contains("utf-32"))
        QCOMPARE(info.lineEnding, 3);
}

void TestEncodingInfo::codecName_data()
{
    QTest::addColumn<QString>("charset");
    QTest::addColumn<QString>("codec");
    QTest::newRow("ASCII") << "ASCII" << "UTF-8";
    // The ASCII and ANSI names map to UTF-8 whatever their case. ASCII7 shows that the whole name
    // must match, not just a prefix, and an empty charset gives an empty codec name.
    QTest::newRow("ascii") << "ascii" << "UTF-8";
    QTest::newRow("AnSi") << "AnSi" << "UTF-8";
    QTest::newRow("GB18030") << "GB18030" << "GB18030";
    QTest::newRow("empty") << "" << "";
    QTest::newRow("ASCII-like") << "ASCII7" << "ASCII7";
}

void TestEncodingInfo::codecName()
{
    QFETCH(QString, charset);
    QFETCH(QString, codec);
    EncodingInfo info;
    info.charset = charset;
    QCOMPARE(::codecName(info), codec);
}

void TestEncodingInfo::emptyFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("empty.txt"));
    QVERIFY(writeFile(path, QByteArray()));
    EncodingInfo info;
    // A value left from earlier must be cleared: an empty file counts as success and resets every
    // field to empty.
    info.charset = QStringLiteral("stale");
    QCOMPARE(detectFileEncoding(info, path, kDetectionLimit), 0);
    QCOMPARE(info.bomKind, 0);
    QCOMPARE(info.lineEnding, 0);
    QCOMPARE(info.charset, QString());
    QCOMPARE(::codecName(info), QString());
}

void TestEncodingInfo::onlyTheFirstMebibyteIsLookedAt()
{
    // 3 MiB: ASCII up to the limit, Chinese UTF-8 after it.
    QByteArray bytes(kDetectionLimit, 'a');
    // A newline at every 64th byte (indexes 63, 127, ...) makes 64-byte lines, so the first
    // kDetectionLimit bytes look like plain ASCII text.
    for (int i = 63; i < bytes.size(); i += 64)
        bytes[i] = '\n';
    const QByteArray chinese = encoded(chineseSimplified(), "UTF-8");
    // Chinese UTF-8 is appended until the data is at least three times the limit, so all of it
    // lies past the first limit bytes.
    while (bytes.size() < 3 * kDetectionLimit)
        bytes += chinese;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.txt"));
    QVERIFY(writeFile(path, bytes));

    EncodingInfo info;
    // The same info is reused and each call overwrites charset. The third call, whose limit covers
    // every byte, shows that the Chinese part is seen once it is inside the limit.
    QCOMPARE(detectFileEncoding(info, path, kDetectionLimit), 0);
    QCOMPARE(info.charset, QStringLiteral("ASCII"));
    QCOMPARE(detectEncoding(info, bytes, kDetectionLimit), 0);
    QCOMPARE(info.charset, QStringLiteral("ASCII"));
    QCOMPARE(detectEncoding(info, bytes, bytes.size()), 0);
    QCOMPARE(info.charset, QStringLiteral("UTF-8"));
}

void TestEncodingInfo::unreadableFile()
{
    QTemporaryDir dir;
    EncodingInfo info;
    info.charset = QStringLiteral("kept");
    // A failed read returns -1 and leaves info as it was, unlike the empty file, which resets it.
    QCOMPARE(detectFileEncoding(info, dir.filePath(QStringLiteral("missing.txt")), kDetectionLimit), -1);
    QCOMPARE(info.charset, QStringLiteral("kept"));
    // A folder path fails the same way.
    QCOMPARE(detectFileEncoding(info, dir.path(), kDetectionLimit), -1);
}

void TestEncodingInfo::markSettlesTheEncoding_data()
{
    QTest::addColumn<int>("bomKind");
    QTest::addColumn<QString>("codec");
    QTest::addColumn<int>("bomLength");
    QTest::addColumn<bool>("partsHaveBom");
    QTest::newRow("utf-8") << 1 << "UTF-8" << 3 << false;
    QTest::newRow("utf-16be") << 2 << "UTF-16BE" << 2 << true;
    QTest::newRow("utf-16le") << 3 << "UTF-16LE" << 2 << true;
    QTest::newRow("utf-32be") << 4 << "UTF-32BE" << 4 << true;
    QTest::newRow("utf-32le") << 5 << "UTF-32LE" << 4 << true;
}

void TestEncodingInfo::markSettlesTheEncoding()
{
    QFETCH(int, bomKind);
    QFETCH(QString, codec);
    QFETCH(int, bomLength);
    QFETCH(bool, partsHaveBom);
    EncodingInfo info;
    info.bomKind = bomKind;
    // The charset names only the family. The byte order and the mark length must come from
    // bomKind, e.g. kind 3 gives UTF-16LE with a 2-byte mark.
    info.charset = bomKind == 1 ? QStringLiteral("UTF-8") : QStringLiteral("UTF-16");
    // A null error pointer is accepted when no message is wanted.
    const TextEncoding e = TextEncoding::forSource(info, nullptr);
    QVERIFY(e.isValid());
    QCOMPARE(e.name(), codec);
    QCOMPARE(e.bomLength(), bomLength);
    QCOMPARE(e.partsHaveBom(), partsHaveBom);
}

void TestEncodingInfo::encodingFailures()
{
    EncodingInfo none;
    QString error;
    // An info with no charset at all fails with this fixed message.
    QVERIFY(!TextEncoding::forSource(none, &error).isValid());
    QCOMPARE(error, QStringLiteral("无法识别文件的字符编码"));
    // A text stream reads such a source with the locale's encoding.
    QCOMPARE(TextEncoding::forSourceOrLocale(none, &error).codec(), QTextCodec::codecForLocale());

    EncodingInfo unknown;
    unknown.charset = QStringLiteral("X-NO-SUCH-CHARSET");
    // A charset name that no codec knows also fails, and the message repeats the name.
    QVERIFY(!TextEncoding::forSource(unknown, &error).isValid());
    QVERIFY(error.contains(QStringLiteral("X-NO-SUCH-CHARSET")));
    // The locale fallback covers only an empty charset: a named but unknown charset still gives an
    // invalid encoding.
    QVERIFY(!TextEncoding::forSourceOrLocale(unknown, &error).isValid());
}

// Runs the tests under a QCoreApplication, with no GUI needed.
QTEST_GUILESS_MAIN(TestEncodingInfo)
#include "tst_encodinginfo.moc"
