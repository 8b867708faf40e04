/*
 * Reads and writes the Excel-join options under JSON keys of the same names, converting EntireFile
 * to native separators on both sides. A missing key takes the fallback passed to the reader, not
 * the member's initial value: JoinWay reads 0 although it starts as 1.
 */
#include "config/cfgexceljoin.h"

#include "config/jsonfields.h"
#include "util/pathutil.h"

qint32 CfgExcelJoin::readJson(const QJsonObject &o)
{
    LastPath = readText(o, QStringLiteral("LastPath"));
    joinFiles = readPathList(o, QStringLiteral("joinFiles"));
    EntireFile = readText(o, QStringLiteral("EntireFile"));
    JoinWay = readInt(o, QStringLiteral("JoinWay"), 0);
    AddEmptyLine = readBool(o, QStringLiteral("AddEmptyLine"), false);
    EmptyLineNum = readInt(o, QStringLiteral("EmptyLineNum"), 0);
    DeleteHead = readBool(o, QStringLiteral("DeleteHead"), false);
    AddEmptyColumn = readBool(o, QStringLiteral("AddEmptyColumn"), false);
    EmptyColumnNum = readInt(o, QStringLiteral("EmptyColumnNum"), 0);
    // Normalised after reading, so a path stored with other separators comes back in native form.
    normalizeJoinPaths(*this);
    return 0;
}

qint32 CfgExcelJoin::writeJson(QJsonObject &o)
{
    // writeJson normalises the object itself before writing, so saving also changes EntireFile in
    // memory.
    normalizeJoinPaths(*this);
    o.insert(QStringLiteral("LastPath"), LastPath);
    o.insert(QStringLiteral("joinFiles"), listToJsonArray(joinFiles));
    o.insert(QStringLiteral("EntireFile"), EntireFile);
    o.insert(QStringLiteral("JoinWay"), JoinWay);
    o.insert(QStringLiteral("AddEmptyLine"), AddEmptyLine);
    o.insert(QStringLiteral("EmptyLineNum"), EmptyLineNum);
    o.insert(QStringLiteral("DeleteHead"), DeleteHead);
    o.insert(QStringLiteral("AddEmptyColumn"), AddEmptyColumn);
    o.insert(QStringLiteral("EmptyColumnNum"), EmptyColumnNum);
    return 0;
}

void normalizeJoinPaths(CfgExcelJoin &cfg)
{
    cfg.EntireFile = nativeSeparators(cfg.EntireFile);
}
