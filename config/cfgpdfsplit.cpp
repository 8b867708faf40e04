/*
 * Reads and writes the PDF-split options under keys of the same names, with password handling
 * through PasswordVault on both sides. The fallbacks come from a default instance, and no paths
 * are normalised.
 */
#include "config/cfgpdfsplit.h"

#include "config/jsonfields.h"
#include "config/passwordvault.h"

qint32 CfgPdfSplit::readJson(const QJsonObject &o)
{
    // Its members are the fallbacks for missing keys, so an absent EachCount, for example, keeps
    // the class's initial value rather than a fixed number.
    const CfgPdfSplit d;
    LastPath = readText(o, QStringLiteral("LastPath"));
    splitFiles = readPathList(o, QStringLiteral("splitFiles"));
    SavePath = readText(o, QStringLiteral("SavePath"));
    WholePage = readBool(o, QStringLiteral("WholePage"), d.WholePage);
    EachPage = readBool(o, QStringLiteral("EachPage"), d.EachPage);
    EachCount = readInt(o, QStringLiteral("EachCount"), d.EachCount);
    GapPage = readBool(o, QStringLiteral("GapPage"), d.GapPage);
    GapCount = readInt(o, QStringLiteral("GapCount"), d.GapCount);
    SpecialPage = readBool(o, QStringLiteral("SpecialPage"), d.SpecialPage);
    // SpecialStr and the paths take no fallback from d; they are read with readText alone.
    SpecialStr = readText(o, QStringLiteral("SpecialStr"));
    InPage = readBool(o, QStringLiteral("InPage"), d.InPage);
    VerticalSplit = readBool(o, QStringLiteral("VerticalSplit"), d.VerticalSplit);
    VerticalCount = readInt(o, QStringLiteral("VerticalCount"), d.VerticalCount);
    HorizontalSplit = readBool(o, QStringLiteral("HorizontalSplit"), d.HorizontalSplit);
    HorizontalCount = readInt(o, QStringLiteral("HorizontalCount"), d.HorizontalCount);
    FileHasPassword = readBool(o, QStringLiteral("FileHasPassword"), d.FileHasPassword);
    // FilePassword receives the opened password. A stored value that cannot be opened lands in
    // FilePasswordUnopened instead.
    FilePassword = PasswordVault::fromStored(readText(o, QStringLiteral("FilePassword")), &FilePasswordUnopened);
    return 0;
}

qint32 CfgPdfSplit::writeJson(QJsonObject &o)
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
    o.insert(QStringLiteral("InPage"), InPage);
    o.insert(QStringLiteral("VerticalSplit"), VerticalSplit);
    o.insert(QStringLiteral("VerticalCount"), VerticalCount);
    o.insert(QStringLiteral("HorizontalSplit"), HorizontalSplit);
    o.insert(QStringLiteral("HorizontalCount"), HorizontalCount);
    o.insert(QStringLiteral("FileHasPassword"), FileHasPassword);
    // Passing FilePasswordUnopened lets a value that could not be opened be written back as it was
    // read.
    o.insert(QStringLiteral("FilePassword"), PasswordVault::toStored(FilePassword, FilePasswordUnopened));
    return 0;
}
