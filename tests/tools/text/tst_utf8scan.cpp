/*
 * Tests the UTF-8 scanner, the strict decoder and the encoding lookahead. scan() runs scanUtf8
 * over one buffer split into a chosen number of slices. The scanner tests require the fault kind,
 * and the tail offset when there is no fault, to be the same for every slice count.
 * checkAcrossPieces feeds StrictDecoder the same bytes in pieces of many sizes and expects one
 * verdict. The lookahead test writes temporary files and requires results taken in list order to
 * equal a direct detectFileEncoding call on each path.
 */
#include "tools/text/encodinglookahead.h"
#include "tools/text/strictdecoder.h"
#include "tools/text/utf8scan.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCodec>

Q_DECLARE_METATYPE(Utf8Scan::Fault)

namespace {

// Runs scanUtf8 over the array split into the given number of slices; the cast only changes the
// pointer type, since scanUtf8 takes unsigned bytes.
Utf8Scan scan(const QByteArray &bytes, int slices)
{
    return scanUtf8(reinterpret_cast<const uchar *>(bytes.constData()), bytes.size(), slices);
}

// True only when the file opened for writing and every byte was written; a short write counts as
// failure.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Mixed text as the tools meet it: ASCII, CJK, a character beyond the BMP.
QByteArray mixedText()
{
    return QStringLiteral("第一章 Chapter one\n床前明月光，疑是地上霜。\nEmoji \U0001F600 and é, ü.\n").toUtf8();
}

} // namespace

class TestUtf8Scan : public QObject
{
    Q_OBJECT

private slots:
    void findings_data();
    void findings();
    void slicesFindWhatOneFinds();
    void checkAcrossPieces_data();
    void checkAcrossPieces();
    void lookaheadGivesDetectionsInOrder();
};

void TestUtf8Scan::findings_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<Utf8Scan::Fault>("fault");
    QTest::addColumn<qint64>("tail"); // where a cut-off character begins; the size when none

    using F = Utf8Scan::Fault;
    const QByteArray text = mixedText();
    // Rows with no fault give the tail: for example, "ab" followed by the first two bytes of a
    // three-byte character gives 2, the offset of its lead byte.
    QTest::newRow("empty") << QByteArray() << F::None << qint64(0);
    QTest::newRow("ascii") << QByteArray("plain text, longer than a word\n") << F::None << qint64(31);
    QTest::newRow("mixed") << text << F::None << qint64(text.size());
    QTest::newRow("cut in a cjk character") << QByteArray("ab\xE4\xB8") << F::None << qint64(2);
    QTest::newRow("cut in a four-byte character") << QByteArray("abcdefgh\xF0\x9F\x98") << F::None << qint64(8);
    QTest::newRow("lead alone at the end") << QByteArray("abcdefghij\xC3") << F::None << qint64(10);
    // Rows with a fault give a tail of 0, which findings() never compares.
    QTest::newRow("continuation alone") << QByteArray("ab\x80" "cd") << F::BadBytes << qint64(0);
    QTest::newRow("overlong") << QByteArray("\xC0\x80") << F::BadBytes << qint64(0);
    QTest::newRow("overlong three bytes") << QByteArray("\xE0\x80\xAF") << F::BadBytes << qint64(0);
    QTest::newRow("surrogate") << QByteArray("\xED\xA0\x80") << F::BadBytes << qint64(0);
    QTest::newRow("beyond unicode") << QByteArray("\xF4\x90\x80\x80") << F::BadBytes << qint64(0);
    QTest::newRow("0xFF") << QByteArray("abc\xFF") << F::BadBytes << qint64(0);
    QTest::newRow("cjk character broken by ascii") << QByteArray("\xE4\xB8" "a") << F::BadBytes << qint64(0);
    QTest::newRow("nul first") << QByteArray("\0abcdefghijklmnop", 17) << F::NulChar << qint64(0);
    QTest::newRow("nul in a word") << QByteArray("abcde\0fghijklmnop", 17) << F::NulChar << qint64(0);
    QTest::newRow("nul after cjk in a word") << QByteArray("\xE4\xB8\xAD\0abcdefgh", 12) << F::NulChar << qint64(0);
    QTest::newRow("nul at the end") << QByteArray("abcdefghijk\0", 12) << F::NulChar << qint64(0);
    // With two faults, the one met first decides: a NUL before a bad byte gives NulChar and the
    // reverse gives BadBytes, while a NUL among a character's continuation bytes breaks that
    // character and gives BadBytes.
    QTest::newRow("nul before a bad byte") << QByteArray("ab\0\x80", 4) << F::NulChar << qint64(0);
    QTest::newRow("bad byte before a nul") << QByteArray("ab\x80\0", 4) << F::BadBytes << qint64(0);
    QTest::newRow("nul inside a character") << QByteArray("\xE4\0\xAD", 3) << F::BadBytes << qint64(0);
}

// The same findings whatever the number of slices.
void TestUtf8Scan::findings()
{
    QFETCH(QByteArray, bytes);
    QFETCH(Utf8Scan::Fault, fault);
    QFETCH(qint64, tail);
    // Short rows such as the two-byte overlong one get more slices than they have bytes, so cuts
    // inside characters and tiny slices are covered.
    for (int slices = 1; slices <= 8; ++slices) {
        const Utf8Scan s = scan(bytes, slices);
        QVERIFY2(s.fault == fault, qPrintable(QStringLiteral("%1 slices").arg(slices)));
        // The tail only has meaning without a fault, so it is compared only then.
        if (fault == Utf8Scan::Fault::None)
            QCOMPARE(s.tail, tail);
    }
}

// One fault put at every place of a text, and a text cut at every place:
// slices cut anywhere must find what one scan finds.
void TestUtf8Scan::slicesFindWhatOneFinds()
{
    const QByteArray text = mixedText();
    // Each replacement lands on every position in turn, inside ASCII and inside multibyte
    // characters alike, so some texts stay valid and others break in varied ways.
    for (const char bad : {'\x80', '\0', '\xFF', '\xE4', 'a'}) {
        for (int at = 0; at < text.size(); ++at) {
            QByteArray bytes = text;
            bytes[at] = bad;
            const Utf8Scan one = scan(bytes, 1);
            for (const int slices : {2, 5, 13}) {
                const Utf8Scan many = scan(bytes, slices);
                // With a fault only the kinds must match; without one the tails must match too.
                QVERIFY2(many.fault == one.fault && (one.fault != Utf8Scan::Fault::None || many.tail == one.tail),
                         qPrintable(QStringLiteral("byte %1 at %2, %3 slices").arg(int(uchar(bad))).arg(at).arg(slices)));
            }
        }
    }
    // Every prefix, the empty one and those ending inside a character included, is valid up to its
    // tail, so no fault is expected.
    for (int cut = 0; cut <= text.size(); ++cut) {
        const QByteArray bytes = text.left(cut);
        const Utf8Scan one = scan(bytes, 1);
        QVERIFY(one.fault == Utf8Scan::Fault::None);
        for (const int slices : {2, 7})
            QCOMPARE(scan(bytes, slices).tail, one.tail);
    }
}

void TestUtf8Scan::checkAcrossPieces_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("fault"); // StrictDecoder::Fault

    QByteArray text;
    // Four copies make the text long enough that the small piece sizes below cut characters at
    // many different places.
    for (int i = 0; i < 4; ++i)
        text += mixedText();
    QTest::newRow("whole") << text << int(StrictDecoder::Fault::None);
    QTest::newRow("bad byte") << text.left(50) + "\x80" + text.mid(50) << int(StrictDecoder::Fault::BadBytes);
    // The first occurrence of this three-byte sequence keeps only its first two bytes, 'x'
    // follows, and the rest of the text is dropped.
    QTest::newRow("character broken") << text.left(text.indexOf("\xE5\xBA\x8A")) + "\xE5\xBA" + "x"
                                      << int(StrictDecoder::Fault::BadBytes);
    QTest::newRow("nul") << text.left(70) + QByteArray(1, '\0') + text.mid(70) << int(StrictDecoder::Fault::NulChar);
    // Two bytes that begin a four-byte character at the very end are not wrong by themselves, so
    // only finish() can report them as CutOff.
    QTest::newRow("cut off") << text + "\xF0\x9F" << int(StrictDecoder::Fault::CutOff);
}

// Pieces of any size, characters cut between them: the decoder's verdict is
// that of the whole.
void TestUtf8Scan::checkAcrossPieces()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, fault);
    // MIB 106 is the IANA number for UTF-8.
    QTextCodec *utf8 = QTextCodec::codecForMib(106);
    // A piece size of 1 cuts every multibyte character, while 100000 is larger than the text, so
    // the whole text goes into one check().
    for (const int piece : {1, 2, 3, 5, 7, 64, 100000}) {
        StrictDecoder decoder(utf8);
        // Feeding stops once the decoder has failed, yet finish() is still called, so the verdict
        // after finish() must keep the earlier failure.
        for (int at = 0; at < bytes.size() && !decoder.failed(); at += piece)
            decoder.check(bytes.constData() + at, qMin(piece, bytes.size() - at));
        decoder.finish();
        QVERIFY2(int(decoder.fault()) == fault, qPrintable(QStringLiteral("pieces of %1").arg(piece)));
    }
}

void TestUtf8Scan::lookaheadGivesDetectionsInOrder()
{
    QTemporaryDir dir;
    // Odd-numbered files get these GBK bytes and even-numbered ones the UTF-8 mixed text, so the
    // two encodings alternate along the list.
    const QByteArray gbk = QTextCodec::codecForName("GBK")->fromUnicode(
        QStringLiteral("床前明月光，疑是地上霜。举头望明月，低头思故乡。\n白日依山尽，黄河入海流。欲穷千里目，更上一层楼。\n"));
    QStringList paths;
    for (int i = 0; i < 12; ++i) {
        paths << dir.filePath(QStringLiteral("f%1.txt").arg(i));
        QVERIFY(writeFile(paths.last(), i % 2 ? gbk : mixedText()));
    }
    // A path that does not exist comes last; for it the lookahead must still give the same result
    // as direct detection.
    paths << dir.filePath(QStringLiteral("missing.txt"));

    EncodingLookahead lookahead(paths, 3);
    for (const QString &path : paths) {
        EncodingInfo expected;
        const qint32 expectedResult = detectFileEncoding(expected, path, kDetectionLimit);
        EncodingInfo info;
        // Seeded with 7 so that the comparison depends on take() actually writing the result.
        qint32 result = 7;
        QVERIFY(lookahead.take(path, info, result));
        QCOMPARE(result, expectedResult);
        QCOMPARE(info.charset, expected.charset);
        QCOMPARE(info.bomKind, expected.bomKind);
        QCOMPARE(info.lineEnding, expected.lineEnding);
    }
    // Out of order or past the end, nothing is taken: the caller detects itself.
    EncodingLookahead other(paths, 2);
    EncodingInfo info;
    qint32 result = 0;
    // Asking for the second path first is refused, and the refusal does not use up the first path,
    // which is still given afterwards.
    QVERIFY(!other.take(paths.at(1), info, result));
    QVERIFY(other.take(paths.at(0), info, result));
    // An empty list gives nothing for any path.
    EncodingLookahead none(QStringList(), 4);
    QVERIFY(!none.take(paths.at(0), info, result));
}

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestUtf8Scan)
#include "tst_utf8scan.moc"
