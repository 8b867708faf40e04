/*
 * Reads and writes the PDF-join options under keys of the same names. The password is passed
 * through PasswordVault on both sides, and no paths are normalised.
 */
#include "config/cfgpdfjoin.h"

#include "config/jsonfields.h"
#include "config/passwordvault.h"

qint32 CfgPdfJoin::readJson(const QJsonObject &o)
{
    // A default-constructed instance supplies the fallbacks, so a missing key takes the class's
    // initial value; for example, VerticalCount becomes 2.
    const CfgPdfJoin d;
    LastPath = readText(o, QStringLiteral("LastPath"));
    joinFiles = readPathList(o, QStringLiteral("joinFiles"));
    SaveFilePath = readText(o, QStringLiteral("SaveFilePath"));
    WholePage = readBool(o, QStringLiteral("WholePage"), d.WholePage);
    InPage = readBool(o, QStringLiteral("InPage"), d.InPage);
    VerticalJoin = readBool(o, QStringLiteral("VerticalJoin"), d.VerticalJoin);
    VerticalCount = readInt(o, QStringLiteral("VerticalCount"), d.VerticalCount);
    HorizontalJoin = readBool(o, QStringLiteral("HorizontalJoin"), d.HorizontalJoin);
    HorizontalCount = readInt(o, QStringLiteral("HorizontalCount"), d.HorizontalCount);
    FirstRow = readInt(o, QStringLiteral("FirstRow"), d.FirstRow);
    FileHasPassword = readBool(o, QStringLiteral("FileHasPassword"), d.FileHasPassword);
    // The stored password is opened into FilePassword. A value that cannot be opened is kept in
    // FilePasswordUnopened.
    FilePassword = PasswordVault::fromStored(readText(o, QStringLiteral("FilePassword")), &FilePasswordUnopened);
    return 0;
}

qint32 CfgPdfJoin::writeJson(QJsonObject &o)
{
    o.insert(QStringLiteral("LastPath"), LastPath);
    o.insert(QStringLiteral("joinFiles"), listToJsonArray(joinFiles));
    o.insert(QStringLiteral("SaveFilePath"), SaveFilePath);
    o.insert(QStringLiteral("WholePage"), WholePage);
    o.insert(QStringLiteral("InPage"), InPage);
    o.insert(QStringLiteral("VerticalJoin"), VerticalJoin);
    o.insert(QStringLiteral("VerticalCount"), VerticalCount);
    o.insert(QStringLiteral("HorizontalJoin"), HorizontalJoin);
    o.insert(QStringLiteral("HorizontalCount"), HorizontalCount);
    o.insert(QStringLiteral("FirstRow"), FirstRow);
    o.insert(QStringLiteral("FileHasPassword"), FileHasPassword);
    // toStored is given both fields, so a stored value that could not be opened can be written
    // back as it was.
    o.insert(QStringLiteral("FilePassword"), PasswordVault::toStored(FilePassword, FilePasswordUnopened));
    return 0;
}
