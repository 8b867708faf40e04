#pragma once

#include <QString>

/// Keeps the stored document password out of the clear: sealed with a key
/// that the desktop's Secret Service holds for this program.
class PasswordVault
{
public:
    /// The password a stored value holds. A plain value is the password itself.
    /// A sealed value that cannot be opened now (keyring locked or missing)
    /// gives the empty password; it comes back through unopened so that it
    /// can be written back unchanged.
    static QString fromStored(const QString &stored, QString *unopened);
    /// The value to store: the password sealed, or "" when there is none or
    /// it cannot be sealed now (it then lives in memory only). An empty
    /// password with a value that could not be opened keeps that value.
    static QString toStored(const QString &password, const QString &unopened);
};
