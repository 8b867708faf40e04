/*
 * Checks PasswordVault and SecretKeyStore when no Secret Service can be reached. With no key,
 * toStored writes an empty value for a password it is given and passes an unopened value back
 * unchanged. fromStored still returns plain values and reports sealed ones as unopened. The last
 * test shows through CfgStore load and save that the file then keeps only the foreign sealed
 * value, while the passwords stay in memory.
 */
#include "cfgtesting.h"

#include "config/passwordseal.h"
#include "config/passwordvault.h"
#include "config/secretkeystore.h"

#include <QtTest>

using namespace cfgtesting;

// No Secret Service to be had: ctest runs this once with a session bus
// address that leads nowhere and once with no session bus configured.
class TestPasswordVaultOffline : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void storeIsUnavailable();
    void newPasswordKeptInMemoryOnly();
    void plainValueReadButNotWritten();
    void sealedValueKeptUnchanged();
    void fileHoldsNoPassword();

private:
    // A member, so the directory lasts for the whole run while XDG_RUNTIME_DIR points at it.
    QTemporaryDir m_runtimeDir;
    QTemporaryDir *m_dir = nullptr;
};

void TestPasswordVaultOffline::initTestCase()
{
    // In the mode with no session bus, the address is removed and XDG_RUNTIME_DIR points at an
    // empty temporary directory, so no bus can be found there either.
    if (!qEnvironmentVariableIsEmpty("TESSELLON_TEST_NO_SESSION_BUS")) {
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
        QVERIFY(m_runtimeDir.isValid());
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtimeDir.path()));
    } else {
        // The other mode must come with an address set, the one that leads nowhere.
        QVERIFY(!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"));
    }
}

void TestPasswordVaultOffline::init()
{
    m_dir = new QTemporaryDir;
    QVERIFY(m_dir->isValid());
    CfgStore::setProfileFolder(m_dir->filePath(QStringLiteral("profile")));
    CfgStore::instance(1);
}

void TestPasswordVaultOffline::cleanup()
{
    CfgStore::release();
    CfgStore::setProfileFolder(QString());
    delete m_dir;
    m_dir = nullptr;
}

void TestPasswordVaultOffline::storeIsUnavailable()
{
    PasswordSeal::Key key;
    // Both the lookup and an attempt to store a key must report failure.
    QCOMPARE(SecretKeyStore::lookup(&key), SecretKeyStore::Lookup::Unavailable);
    QVERIFY(!SecretKeyStore::store(PasswordSeal::newKey()));
}

void TestPasswordVaultOffline::newPasswordKeptInMemoryOnly()
{
    // A typed password yields an empty stored value: when it cannot be sealed, it is not written
    // in plain text.
    QCOMPARE(PasswordVault::toStored(QStringLiteral("typed"), QString()), QString());
    QCOMPARE(PasswordVault::toStored(QString(), QString()), QString());
}

void TestPasswordVaultOffline::plainValueReadButNotWritten()
{
    QString unopened = QStringLiteral("stale");
    QCOMPARE(PasswordVault::fromStored(QStringLiteral("plain"), &unopened), QStringLiteral("plain"));
    QCOMPARE(unopened, QString());
    // A plain value that was read in is also not written back.
    QCOMPARE(PasswordVault::toStored(QStringLiteral("plain"), unopened), QString());
}

void TestPasswordVaultOffline::sealedValueKeptUnchanged()
{
    const QString sealed = PasswordSeal::seal(QStringLiteral("pw"), PasswordSeal::newKey());
    QString unopened;
    QCOMPARE(PasswordVault::fromStored(sealed, &unopened), QString());
    QCOMPARE(unopened, sealed);
    // A sealed value that cannot be opened is passed back unchanged, so the file loses nothing.
    QCOMPARE(PasswordVault::toStored(QString(), unopened), sealed);
}

void TestPasswordVaultOffline::fileHoldsNoPassword()
{
    const QString sealed = PasswordSeal::seal(QStringLiteral("pw"), PasswordSeal::newKey());
    QVERIFY(QDir().mkpath(CfgStore::profileFolder()));
    QVERIFY(writeBytes(cfgPath(), "{\"wordSplit\": {\"FilePassword\": \"plain-secret\"},"
                                  " \"pdfJoin\": {\"FilePassword\": \"" + sealed.toLatin1() + "\"}}"));
    CfgStore *store = CfgStore::instance();
    store->load(QStringLiteral("tessellon.cfg"));
    QCOMPARE(store->wordSplit.FilePassword, QStringLiteral("plain-secret"));
    QCOMPARE(store->pdfJoin.FilePassword, QString());
    store->wordJoin.FilePassword = QStringLiteral("typed-secret");
    store->pdfSplit.FilePassword = QStringLiteral("密码");

    QCOMPARE(store->save(QStringLiteral("tessellon.cfg")), 0);
    const QByteArray bytes = readBytes(cfgPath());
    // "secret" covers both plain-secret and typed-secret, so neither the plain value read in nor
    // the typed one reached the file.
    QVERIFY(!bytes.contains("secret"));
    QVERIFY(!bytes.contains(QStringLiteral("密码").toUtf8()));
    const QJsonObject top = QJsonDocument::fromJson(bytes).object();
    auto stored = [&](const char *key) {
        return top.value(QLatin1String(key)).toObject().value(QStringLiteral("FilePassword")).toString();
    };
    QCOMPARE(stored("wordSplit"), QString());
    QCOMPARE(stored("wordJoin"), QString());
    QCOMPARE(stored("pdfSplit"), QString());
    // Only the foreign sealed value survives; the other three fields are written empty.
    QCOMPARE(stored("pdfJoin"), sealed);
    // The run goes on with the passwords in memory.
    QCOMPARE(store->wordSplit.FilePassword, QStringLiteral("plain-secret"));
    QCOMPARE(store->wordJoin.FilePassword, QStringLiteral("typed-secret"));
}

QTEST_GUILESS_MAIN(TestPasswordVaultOffline)
#include "tst_passwordvault_offline.moc"
