/*
 * Checks PasswordSeal end to end: each test seals with a fresh key, tests the result with
 * isSealed, takes it apart as base64 to check its byte layout, and opens it back. The tests expect
 * a five-byte header, a 24-byte nonce, a ciphertext as long as the UTF-8 password, and a 16-byte
 * tag. The data rows then flip single bytes in each of these regions and probe isSealed with
 * values that just miss that layout.
 */
#include "config/passwordseal.h"

#include <QtTest>

class TestPasswordSeal : public QObject
{
    Q_OBJECT

private slots:
    void roundTrip_data();
    void roundTrip();
    void freshNonceEachTime();
    void otherKeyDoesNotOpen();
    void changedValueDoesNotOpen_data();
    void changedValueDoesNotOpen();
    void recognised_data();
    void recognised();
};

void TestPasswordSeal::roundTrip_data()
{
    QTest::addColumn<QString>("password");
    QTest::newRow("ascii") << QStringLiteral("s3cret!");
    QTest::newRow("one char") << QStringLiteral("x");
    QTest::newRow("chinese") << QStringLiteral("密码ab12");
    // Built from UTF-8 bytes so the row holds a character outside the Basic Multilingual Plane,
    // which QString stores as a surrogate pair.
    QTest::newRow("outside BMP") << QString::fromUtf8("\xF0\x9F\x94\x91-key");
    QTest::newRow("quotes and controls") << QStringLiteral("a\"b\\c\n\t");
    QTest::newRow("long") << QString(5000, QLatin1Char('p'));
}

void TestPasswordSeal::roundTrip()
{
    QFETCH(QString, password);
    const PasswordSeal::Key key = PasswordSeal::newKey();
    const QString stored = PasswordSeal::seal(password, key);

    QVERIFY(PasswordSeal::isSealed(stored));
    const QByteArray bytes = QByteArray::fromBase64(stored.toLatin1());
    QVERIFY(bytes.startsWith(QByteArray("TSPW\x01", 5)));
    // For "s3cret!" that is 5 + 24 + 7 + 16 = 52 bytes; for "密码ab12" each Chinese character takes
    // three UTF-8 bytes, giving 5 + 24 + 10 + 16 = 55.
    QCOMPARE(bytes.size(), 5 + 24 + password.toUtf8().size() + 16);
    // Long enough that a chance match in random bytes is out of the question.
    if (password.size() >= 6) {
        QVERIFY(!stored.contains(password));
        QVERIFY(!bytes.contains(password.toUtf8()));
    }

    QString opened;
    QVERIFY(PasswordSeal::open(stored, key, &opened));
    QCOMPARE(opened, password);
}

void TestPasswordSeal::freshNonceEachTime()
{
    const PasswordSeal::Key key = PasswordSeal::newKey();
    // Two seals of the same text under one key must differ, so each call has to draw a new nonce.
    QVERIFY(PasswordSeal::seal(QStringLiteral("same"), key) != PasswordSeal::seal(QStringLiteral("same"), key));
    QVERIFY(PasswordSeal::newKey() != PasswordSeal::newKey());
}

void TestPasswordSeal::otherKeyDoesNotOpen()
{
    const QString stored = PasswordSeal::seal(QStringLiteral("pw"), PasswordSeal::newKey());
    QString opened = QStringLiteral("untouched");
    QVERIFY(!PasswordSeal::open(stored, PasswordSeal::newKey(), &opened));
    // A failed open must leave the output string exactly as it was.
    QCOMPARE(opened, QStringLiteral("untouched"));
}

void TestPasswordSeal::changedValueDoesNotOpen_data()
{
    QTest::addColumn<int>("offset");
    QTest::newRow("version") << 4;
    QTest::newRow("nonce") << 10;
    QTest::newRow("ciphertext") << 5 + 24;
    // Negative offsets count from the end, so -1 flips the last byte, inside the tag.
    QTest::newRow("tag") << -1;
}

void TestPasswordSeal::changedValueDoesNotOpen()
{
    QFETCH(int, offset);
    const PasswordSeal::Key key = PasswordSeal::newKey();
    QByteArray bytes = QByteArray::fromBase64(PasswordSeal::seal(QStringLiteral("pw"), key).toLatin1());
    const int at = offset >= 0 ? offset : bytes.size() + offset;
    // Flipping only the low bit keeps the value recognised as sealed, as the next check requires,
    // so the rejection has to come from open alone.
    bytes[at] = char(bytes.at(at) ^ 0x01);
    const QString changed = QString::fromLatin1(bytes.toBase64());
    QVERIFY(PasswordSeal::isSealed(changed));
    QString opened;
    QVERIFY(!PasswordSeal::open(changed, key, &opened));
}

void TestPasswordSeal::recognised_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("sealed");

    const QString good = PasswordSeal::seal(QStringLiteral("pw"), PasswordSeal::newKey());
    QTest::newRow("sealed") << good << true;
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("plain") << QStringLiteral("hunter2") << false;
    QTest::newRow("plain chinese") << QStringLiteral("密码") << false;
    QTest::newRow("other base64") << QString::fromLatin1(QByteArray(60, 'z').toBase64()) << false;
    // 44 bytes, one short of the 45 that a header, nonce and tag with an empty ciphertext need.
    QTest::newRow("header only")
        << QString::fromLatin1(QByteArray("TSPW\x01", 5).append(QByteArray(39, '\0')).toBase64()) << false;
    QTest::newRow("shortest") << QString::fromLatin1(QByteArray("TSPW\x01", 5).append(QByteArray(40, '\0')).toBase64())
                              << true;
    // The test expects isSealed to accept a different version byte and leaves the rejection to
    // open.
    QTest::newRow("other version")
        << QString::fromLatin1(QByteArray("TSPW\x02", 5).append(QByteArray(41, '\0')).toBase64()) << true;
    // Putting '!' or a non-ASCII character in place of one character must make the value fail as
    // base64.
    QTest::newRow("not base64") << good.left(10) + QStringLiteral("!") + good.mid(11) << false;
    QTest::newRow("non-ascii inside") << good.left(10) + QStringLiteral("é") + good.mid(11) << false;
}

void TestPasswordSeal::recognised()
{
    QFETCH(QString, stored);
    QFETCH(bool, sealed);
    QCOMPARE(PasswordSeal::isSealed(stored), sealed);
}

QTEST_GUILESS_MAIN(TestPasswordSeal)
#include "tst_passwordseal.moc"
