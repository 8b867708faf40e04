/*
 * Seals a password with a 32-byte key and opens it again using libsodium's XChaCha20-Poly1305.
 * seal lays out the header, a random nonce and the ciphertext with its tag, then Base64-encodes
 * the result. decode checks that shape, and isSealed uses only that check. open also checks the
 * version and lets the cipher authenticate the header and ciphertext. libsodium is set up on the
 * first call that needs it.
 */
#include "config/passwordseal.h"

#include <sodium.h>

namespace {
const char Magic[] = {'T', 'S', 'P', 'W'};
const unsigned char Version = 1;
constexpr int MagicSize = int(sizeof(Magic));
constexpr int HeaderSize = MagicSize + 1;
constexpr int NonceSize = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;
constexpr int TagSize = crypto_aead_xchacha20poly1305_ietf_ABYTES;

static_assert(PasswordSeal::KeySize == crypto_aead_xchacha20poly1305_ietf_KEYBYTES, "key size");

// The static is initialised once, on the first call, and a failed sodium_init is not retried.
bool sodiumReady()
{
    static const bool ready = sodium_init() >= 0;
    return ready;
}

bool decode(const QString &stored, QByteArray *bytes)
{
    if (stored.isEmpty())
        return false;
    // Base64 is ASCII; anything else is a password typed by hand.
    for (const QChar c : stored) {
        if (c.unicode() > 0x7f)
            return false;
    }
    const QByteArray::FromBase64Result r = QByteArray::fromBase64Encoding(
        stored.toLatin1(), QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
    // The shortest sealed value, for an empty password, is 5 header, 24 nonce and 16 tag bytes, 45
    // in all, so anything shorter is rejected. The version byte is not checked here.
    if (!r || r.decoded.size() < HeaderSize + NonceSize + TagSize
        || !r.decoded.startsWith(QByteArray::fromRawData(Magic, MagicSize)))
        return false;
    *bytes = r.decoded;
    return true;
}

const unsigned char *bytesOf(const QByteArray &a, int offset = 0)
{
    return reinterpret_cast<const unsigned char *>(a.constData()) + offset;
}
} // namespace

PasswordSeal::Key PasswordSeal::newKey()
{
    Key key;
    if (!sodiumReady())
        qFatal("libsodium cannot be initialised");
    crypto_aead_xchacha20poly1305_ietf_keygen(key.data());
    return key;
}

bool PasswordSeal::isSealed(const QString &stored)
{
    QByteArray bytes;
    return decode(stored, &bytes);
}

QString PasswordSeal::seal(const QString &password, const Key &key)
{
    if (!sodiumReady())
        return QString();
    QByteArray plain = password.toUtf8();
    // For an 8-byte password the buffer is 5 + 24 + 8 + 16 = 53 bytes, which Base64 turns into 72
    // characters.
    QByteArray out(HeaderSize + NonceSize + plain.size() + TagSize, Qt::Uninitialized);
    auto *p = reinterpret_cast<unsigned char *>(out.data());
    memcpy(p, Magic, MagicSize);
    p[MagicSize] = Version;
    randombytes_buf(p + HeaderSize, NonceSize);
    unsigned long long written = 0;
    // The header is the associated data and the nonce is read from just after it, so changing
    // either makes open fail.
    const int rc = crypto_aead_xchacha20poly1305_ietf_encrypt(
        p + HeaderSize + NonceSize, &written, bytesOf(plain), quint64(plain.size()), p, HeaderSize,
        nullptr, p + HeaderSize, key.data());
    sodium_memzero(plain.data(), size_t(plain.size()));
    if (rc != 0 || written != quint64(plain.size() + TagSize))
        return QString();
    return QString::fromLatin1(out.toBase64());
}

bool PasswordSeal::open(const QString &stored, const Key &key, QString *password)
{
    QByteArray bytes;
    if (!sodiumReady() || !decode(stored, &bytes) || quint8(bytes.at(MagicSize)) != Version)
        return false;
    const int cipherSize = bytes.size() - HeaderSize - NonceSize;
    // decode guarantees at least 45 bytes, so cipherSize is at least the tag size and this size is
    // never negative.
    QByteArray plain(cipherSize - TagSize, Qt::Uninitialized);
    unsigned long long plainSize = 0;
    if (crypto_aead_xchacha20poly1305_ietf_decrypt(
            reinterpret_cast<unsigned char *>(plain.data()), &plainSize, nullptr,
            bytesOf(bytes, HeaderSize + NonceSize), quint64(cipherSize), bytesOf(bytes), HeaderSize,
            bytesOf(bytes, HeaderSize), key.data())
        != 0)
        return false;
    *password = QString::fromUtf8(plain.constData(), int(plainSize));
    sodium_memzero(plain.data(), size_t(plain.size()));
    return true;
}
