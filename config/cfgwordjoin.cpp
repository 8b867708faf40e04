/*
 * Converts the Word join options to and from their JSON section. The document password is opened
 * on the way in and sealed on the way out through PasswordVault.
 */
#include "config/cfgwordjoin.h"

#include "config/jsonfields.h"
#include "config/passwordvault.h"

qint32 CfgWordJoin::readJson(const QJsonObject &o)
{
    // A default object supplies each boolean's missing value, so an absent key keeps the header's
    // initial value.
    const CfgWordJoin d;
    LastPath = readText(o, QStringLiteral("LastPath"));
    joinFiles = readPathList(o, QStringLiteral("joinFiles"));
    SaveFilePath = readText(o, QStringLiteral("SaveFilePath"));
    WholePage = readBool(o, QStringLiteral("WholePage"), d.WholePage);
    FileHasPassword = readBool(o, QStringLiteral("FileHasPassword"), d.FileHasPassword);
    FilePassword = PasswordVault::fromStored(readText(o, QStringLiteral("FilePassword")), &FilePasswordUnopened);
    return 0;
}

qint32 CfgWordJoin::writeJson(QJsonObject &o)
{
    o.insert(QStringLiteral("LastPath"), LastPath);
    o.insert(QStringLiteral("joinFiles"), listToJsonArray(joinFiles));
    o.insert(QStringLiteral("SaveFilePath"), SaveFilePath);
    o.insert(QStringLiteral("WholePage"), WholePage);
    o.insert(QStringLiteral("FileHasPassword"), FileHasPassword);
    // Writes the sealed password, or the kept unopened value when FilePassword is empty.
    o.insert(QStringLiteral("FilePassword"), PasswordVault::toStored(FilePassword, FilePasswordUnopened));
    return 0;
}
