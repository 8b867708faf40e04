/*
 * Turns a document password into its stored form and back, using a key kept in the Secret Service.
 * Both public methods guard the process-wide key state with g_mutex. Opening only looks the key
 * up, while sealing also creates and stores a key when the lookup found none. No path sets the
 * state back to Unknown, so a failed lookup is not repeated.
 */
#include "config/passwordvault.h"

#include "config/passwordseal.h"
#include "config/secretkeystore.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QMutex>
#include <QMutexLocker>

#include <unistd.h>

namespace {
// The key is looked up once per process; a failed lookup is not retried, so
// an unreachable store costs at most one wait.
enum class KeyState { Unknown, Found, Missing, Unavailable };

QMutex g_mutex;
KeyState g_state = KeyState::Unknown;
PasswordSeal::Key g_key;

void lookUpOnce()
{
    if (g_state != KeyState::Unknown)
        return;
    switch (SecretKeyStore::lookup(&g_key)) {
    case SecretKeyStore::Lookup::Found:
        g_state = KeyState::Found;
        break;
    case SecretKeyStore::Lookup::Missing:
        g_state = KeyState::Missing;
        break;
    case SecretKeyStore::Lookup::Unavailable:
        g_state = KeyState::Unavailable;
        break;
    }
}

const PasswordSeal::Key *keyToOpen()
{
    lookUpOnce();
    return g_state == KeyState::Found ? &g_key : nullptr;
}

// Two first starts at once must not both store a key: the second would
// replace the first, and what the first sealed could never be opened again.
QString keyLockPath()
{
    // The lock name holds the user id, so only starts by the same user wait on each other.
    QString folder = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QDir::tempPath();
    return folder + QStringLiteral("/tessellon-key-%1.lock").arg(::getuid());
}

void createKey()
{
    QLockFile lock(keyLockPath());
    // On a timeout the state stays Unavailable, as keyToSeal set it.
    if (!lock.tryLock(10000))
        return;
    // Looks again under the lock, since another process may have stored a key after this one's
    // first lookup.
    switch (SecretKeyStore::lookup(&g_key)) {
    case SecretKeyStore::Lookup::Found:
        g_state = KeyState::Found;
        return;
    case SecretKeyStore::Lookup::Unavailable:
        return;
    case SecretKeyStore::Lookup::Missing:
        break;
    }
    // The key is used only once a fresh lookup returns it, so g_key holds what the store keeps.
    if (SecretKeyStore::store(PasswordSeal::newKey())
        && SecretKeyStore::lookup(&g_key) == SecretKeyStore::Lookup::Found)
        g_state = KeyState::Found;
}

const PasswordSeal::Key *keyToSeal()
{
    lookUpOnce();
    if (g_state == KeyState::Missing) {
        // Set before the attempt, so a failed creation leaves Unavailable and is not tried again.
        g_state = KeyState::Unavailable;
        createKey();
    }
    return g_state == KeyState::Found ? &g_key : nullptr;
}
} // namespace

QString PasswordVault::fromStored(const QString &stored, QString *unopened)
{
    if (unopened)
        unopened->clear();
    if (stored.isEmpty())
        return QString();
    // A value that is not sealed needs no key and is returned as the password without taking the
    // lock.
    if (!PasswordSeal::isSealed(stored))
        return stored;
    QMutexLocker lock(&g_mutex);
    QString password;
    const PasswordSeal::Key *key = keyToOpen();
    if (key && PasswordSeal::open(stored, *key, &password))
        return password;
    if (unopened)
        *unopened = stored;
    return QString();
}

QString PasswordVault::toStored(const QString &password, const QString &unopened)
{
    // With no password the result is unopened, which is "" unless a sealed value could not be
    // opened; in that case it goes back to the file unchanged.
    if (password.isEmpty())
        return unopened;
    QMutexLocker lock(&g_mutex);
    const PasswordSeal::Key *key = keyToSeal();
    return key ? PasswordSeal::seal(password, *key) : QString();
}
