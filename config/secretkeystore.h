#pragma once

#include "config/passwordseal.h"

/// The program's one sealing key, kept by the desktop's Secret Service
/// (libsecret) under the schema "org.korvanet.tessellon.Key". Every call
/// waits a bounded time and fails at once when no session bus is configured.
class SecretKeyStore
{
public:
    enum class Lookup {
        Found,      ///< the key was read
        Missing,    ///< the store answered and holds no key of ours
        Unavailable ///< no answer, an error, or an item that holds no valid key
    };

    static Lookup lookup(PasswordSeal::Key *key);
    /// Stores the key as ours, replacing any earlier one: call it only after
    /// lookup() gave Missing.
    static bool store(const PasswordSeal::Key &key);
};
