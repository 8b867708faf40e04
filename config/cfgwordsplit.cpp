/*
 * Converts the Word split options to and from their JSON section under the same keys. The document
 * password goes through PasswordVault in both directions.
 */
#include "config/cfgwordsplit.h"

#include "config/jsonfields.h"
#include "config/passwordvault.h"

qint32 CfgWordSplit::readJson(const QJsonObject &o)
{
    // Missing values come from a default-constructed object, so an absent or wrongly typed key
    // gives the member's initial value, for example EachCount 1 and EachPage true.
    const CfgWordSplit d;
    LastPath = readText(o, QStringLiteral("LastPath"));
    splitFiles = readPathList(o, QStringLiteral("splitFiles"));
    SavePath = readText(o, QStringLiteral("SavePath"));
    WholePage = readBool(o, QStringLiteral("WholePage"), d.WholePage);
    EachPage = readBool(o, QStringLiteral("EachPage"), d.EachPage);
    EachCount = readInt(o, QStringLiteral("EachCount"), d.EachCount);
    GapPage = readBool(o, QStringLiteral("GapPage"), d.GapPage);
    GapCount = readInt(o, QStringLiteral("GapCount"), d.GapCount);
    SpecialPage = readBool(o, QStringLiteral("SpecialPage"), d.SpecialPage);
    SpecialStr = readText(o, QStringLiteral("SpecialStr"));
    FileHasPassword = readBool(o, QStringLiteral("FileHasPassword"), d.FileHasPassword);
    // A sealed value that cannot be opened now leaves FilePassword empty and is kept in
    // FilePasswordUnopened. Any other non-empty value, plain text included, comes back as the
    // password.
    FilePassword = PasswordVault::fromStored(readText(o, QStringLiteral("FilePassword")), &FilePasswordUnopened);
    return 0;
}

qint32 CfgWordSplit::writeJson(QJsonObject &o)
{
    o.insert(QStringLiteral("LastPath"), LastPath);
    o.insert(QStringLiteral("splitFiles"), listToJsonArray(splitFiles));
    o.insert(QStringLiteral("SavePath"), SavePath);
    o.insert(QStringLiteral("WholePage"), WholePage);
    o.insert(QStringLiteral("EachPage"), EachPage);
    o.insert(QStringLiteral("EachCount"), EachCount);
    o.insert(QStringLiteral("GapPage"), GapPage);
    o.insert(QStringLiteral("GapCount"), GapCount);
    o.insert(QStringLiteral("SpecialPage"), SpecialPage);
    o.insert(QStringLiteral("SpecialStr"), SpecialStr);
    o.insert(QStringLiteral("FileHasPassword"), FileHasPassword);
    // Writing is the reverse of the read above, so an unopened sealed value is written back
    // unchanged while FilePassword stays empty.
    o.insert(QStringLiteral("FilePassword"), PasswordVault::toStored(FilePassword, FilePasswordUnopened));
    return 0;
}
