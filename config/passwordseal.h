#pragma once

#include <QByteArray>
#include <QString>

#include <array>

/// The stored form of a sealed document password: Base64 of the header
/// ("TSPW" and a version byte), a random 24-byte nonce and the password's
/// UTF-8 bytes sealed with XChaCha20-Poly1305 (the header authenticated too).
class PasswordSeal
{
public:
    static constexpr int KeySize = 32;
    using Key = std::array<unsigned char, KeySize>;

    /// A fresh random key.
    static Key newKey();
    /// True when the text is Base64 of something that starts with our header,
    /// whether or not the current key opens it.
    static bool isSealed(const QString &stored);
    /// The Base64 text of the sealed password; empty only if the cipher fails.
    static QString seal(const QString &password, const Key &key);
    /// Opens a sealed value; false when it is not ours, was sealed with
    /// another key or has been changed.
    static bool open(const QString &stored, const Key &key, QString *password);
};
