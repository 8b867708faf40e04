/*
 * Exercises PasswordVault against a real Secret Service keyring: toStored seals a password with a
 * key kept in the keyring, and fromStored opens it. fromStored reports through its second argument
 * any stored value it could not open, so a later toStored can write that value back. Each test
 * gets its own temporary profile folder and CfgStore. The file-level tests go through CfgStore
 * load and save to show that the FilePassword fields of the four sections reach the file only in
 * sealed form while staying plain in memory.
 */
#include "cfgtesting.h"

#include "config/passwordseal.h"
#include "config/passwordvault.h"
#include "config/secretkeystore.h"

#include <QtTest>

using namespace cfgtesting;

// Runs against the desktop's Secret Service: the suite provides a session
// bus with an unlocked, throw-away keyring.
class TestPasswordVault : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void sealedRoundTrip_data();
    void sealedRoundTrip();
    void keyLivesInKeyring();
    void emptyPasswordStoredEmpty();
    void plainValueSealedAtNextSave();
    void foreignSealedValueKept();
    void fileNeverHoldsPasswords();

private:
    QTemporaryDir *m_dir = nullptr;
};

void TestPasswordVault::initTestCase()
{
    // Without a session bus there is no keyring to reach, so the whole suite is skipped rather
    // than failed.
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        QSKIP("no session bus; the suite runs this inside dbus-run-session with gnome-keyring");
    // A probe seal must succeed before any test runs; otherwise each failure below would only
    // repeat that the keyring is unusable.
    QVERIFY2(PasswordSeal::isSealed(PasswordVault::toStored(QStringLiteral("probe"), QString())),
             "a session bus but no usable Secret Service");
}

void TestPasswordVault::init()
{
    // A new temporary directory per test keeps each test's config file apart; cleanup deletes it.
    m_dir = new QTemporaryDir;
    QVERIFY(m_dir->isValid());
    CfgStore::setProfileFolder(m_dir->filePath(QStringLiteral("profile")));
    CfgStore::instance(1);
}

void TestPasswordVault::cleanup()
{
    // Releases the store before the folder is reset and the directory deleted, the reverse of the
    // order in init.
    CfgStore::release();
    CfgStore::setProfileFolder(QString());
    delete m_dir;
    m_dir = nullptr;
}

void TestPasswordVault::sealedRoundTrip_data()
{
    QTest::addColumn<QString>("password");
    QTest::newRow("ascii") << QStringLiteral("Tr0ub4dor&3");
    QTest::newRow("chinese") << QStringLiteral("文档密码");
    QTest::newRow("quote and backslash") << QStringLiteral("a\"b\\c");
    // A password that is itself valid base64 must still be sealed, not taken for an already stored
    // value.
    QTest::newRow("looks like base64") << QStringLiteral("VFNQVw==");
}

void TestPasswordVault::sealedRoundTrip()
{
    QFETCH(QString, password);
    const QString stored = PasswordVault::toStored(password, QString());
    QVERIFY(PasswordSeal::isSealed(stored));
    QVERIFY(!stored.contains(password));

    QString unopened = QStringLiteral("stale");
    QCOMPARE(PasswordVault::fromStored(stored, &unopened), password);
    // When the value opens, the out-parameter is cleared, so a stale value in it is not carried
    // into the next save.
    QCOMPARE(unopened, QString());
}

void TestPasswordVault::keyLivesInKeyring()
{
    const QString stored = PasswordVault::toStored(QStringLiteral("pw"), QString());
    PasswordSeal::Key key;
    // The seal must open with the key read back from the keyring, which shows that toStored took
    // its key from there.
    QCOMPARE(SecretKeyStore::lookup(&key), SecretKeyStore::Lookup::Found);
    QString opened;
    QVERIFY(PasswordSeal::open(stored, key, &opened));
    QCOMPARE(opened, QStringLiteral("pw"));
}

void TestPasswordVault::emptyPasswordStoredEmpty()
{
    // An empty password stays empty in both directions instead of being sealed.
    QCOMPARE(PasswordVault::toStored(QString(), QString()), QString());
    QString unopened = QStringLiteral("stale");
    QCOMPARE(PasswordVault::fromStored(QString(), &unopened), QString());
    QCOMPARE(unopened, QString());
}

void TestPasswordVault::plainValueSealedAtNextSave()
{
    QVERIFY(QDir().mkpath(CfgStore::profileFolder()));
    // Plain passwords already in a file are read in as they stand.
    QVERIFY(writeBytes(cfgPath(), R"({"wordSplit": {"FilePassword": "plain-secret-1"},
                                     "wordJoin": {"FilePassword": "plain-secret-2"},
                                     "pdfSplit": {"FilePassword": "plain-secret-3"},
                                     "pdfJoin": {"FilePassword": "plain-secret-4"}})"));
    CfgStore *store = CfgStore::instance();
    store->load(QStringLiteral("tessellon.cfg"));
    QCOMPARE(store->wordSplit.FilePassword, QStringLiteral("plain-secret-1"));
    QCOMPARE(store->wordJoin.FilePassword, QStringLiteral("plain-secret-2"));
    QCOMPARE(store->pdfSplit.FilePassword, QStringLiteral("plain-secret-3"));
    QCOMPARE(store->pdfJoin.FilePassword, QStringLiteral("plain-secret-4"));

    QCOMPARE(store->save(QStringLiteral("tessellon.cfg")), 0);
    const QByteArray bytes = readBytes(cfgPath());
    // After one save none of the four plain values is left in the file, and each field holds a
    // sealed value instead.
    QVERIFY(!bytes.contains("plain-secret"));
    const QJsonObject top = QJsonDocument::fromJson(bytes).object();
    for (const char *key : {"wordSplit", "wordJoin", "pdfSplit", "pdfJoin"}) {
        const QString stored =
            top.value(QLatin1String(key)).toObject().value(QStringLiteral("FilePassword")).toString();
        QVERIFY2(PasswordSeal::isSealed(stored), key);
    }

    // A fresh store reloads the file, so the passwords compared below were opened from the sealed
    // values.
    store = CfgStore::instance(1);
    store->load(QStringLiteral("tessellon.cfg"));
    QCOMPARE(store->wordSplit.FilePassword, QStringLiteral("plain-secret-1"));
    QCOMPARE(store->pdfJoin.FilePassword, QStringLiteral("plain-secret-4"));
}

// Sealed by someone else (another key, another account): cannot be read,
// but is written back exactly so that nothing is lost.
void TestPasswordVault::foreignSealedValueKept()
{
    const QString foreign = PasswordSeal::seal(QStringLiteral("theirs"), PasswordSeal::newKey());
    QString unopened;
    QCOMPARE(PasswordVault::fromStored(foreign, &unopened), QString());
    QCOMPARE(unopened, foreign);
    // An empty password together with the unopened value gives back the foreign value unchanged.
    QCOMPARE(PasswordVault::toStored(QString(), unopened), foreign);

    QVERIFY(QDir().mkpath(CfgStore::profileFolder()));
    QVERIFY(writeBytes(cfgPath(), "{\"pdfSplit\": {\"FilePassword\": \"" + foreign.toLatin1() + "\"}}"));
    CfgStore *store = CfgStore::instance();
    store->load(QStringLiteral("tessellon.cfg"));
    // In memory the field is empty, since the value could not be opened.
    QCOMPARE(store->pdfSplit.FilePassword, QString());
    QCOMPARE(store->save(QStringLiteral("tessellon.cfg")), 0);
    // The foreign value must appear in the saved file byte for byte.
    QVERIFY(readBytes(cfgPath()).contains("\"FilePassword\": \"" + foreign.toLatin1() + "\",\n"));

    // A password typed over it replaces it.
    store->pdfSplit.FilePassword = QStringLiteral("mine");
    QCOMPARE(store->save(QStringLiteral("tessellon.cfg")), 0);
    const QByteArray bytes = readBytes(cfgPath());
    // Once a new password is set, the foreign value no longer appears anywhere in the file.
    QVERIFY(!bytes.contains(foreign.toLatin1()));
    store = CfgStore::instance(1);
    store->load(QStringLiteral("tessellon.cfg"));
    QCOMPARE(store->pdfSplit.FilePassword, QStringLiteral("mine"));
}

void TestPasswordVault::fileNeverHoldsPasswords()
{
    CfgStore *store = CfgStore::instance();
    store->wordSplit.FilePassword = QStringLiteral("密码-word-split");
    store->wordJoin.FilePassword = QStringLiteral("pw-word-join");
    store->pdfSplit.FilePassword = QStringLiteral("pw \"pdf\" split");
    store->pdfJoin.FilePassword = QStringLiteral("pw-pdf-join");
    QCOMPARE(store->save(QStringLiteral("tessellon.cfg")), 0);

    const QByteArray bytes = readBytes(cfgPath());
    // The checks cover the Chinese part, the shared "pw-" prefix, and the quoted password both
    // with the quotes escaped as JSON writes them and unescaped.
    QVERIFY(!bytes.contains(QStringLiteral("密码").toUtf8()));
    QVERIFY(!bytes.contains("pw-"));
    QVERIFY(!bytes.contains("pdf\\\" split"));
    QVERIFY(!bytes.contains("pdf\" split"));
    // The sections keep the password in memory for the jobs.
    QCOMPARE(store->wordJoin.FilePassword, QStringLiteral("pw-word-join"));

    // Reloading shows that each saved value opens back to the password set above, including the
    // one with quotes.
    store = CfgStore::instance(1);
    store->load(QStringLiteral("tessellon.cfg"));
    QCOMPARE(store->wordSplit.FilePassword, QStringLiteral("密码-word-split"));
    QCOMPARE(store->wordJoin.FilePassword, QStringLiteral("pw-word-join"));
    QCOMPARE(store->pdfSplit.FilePassword, QStringLiteral("pw \"pdf\" split"));
    QCOMPARE(store->pdfJoin.FilePassword, QStringLiteral("pw-pdf-join"));
}

QTEST_GUILESS_MAIN(TestPasswordVault)
#include "tst_passwordvault.moc"
