#include "config/passwordvault.h"

// Placeholder until the sealed form lands: never stores anything in the clear.
QString PasswordVault::fromStored(const QString &stored, QString *unopened)
{
    if (unopened)
        unopened->clear();
    return stored;
}

QString PasswordVault::toStored(const QString &, const QString &unopened)
{
    return unopened;
}
