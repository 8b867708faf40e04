/*
 * Converts the text join options to and from their JSON section. readJson fills every member from
 * its key, with a missing or wrongly typed key giving an empty string or false, and writeJson
 * inserts each member under the same key. Both run normalizeJoinPaths, readJson last and writeJson
 * first, so EntireFile is held and written in the form nativeSeparators gives. LastPath and
 * joinFiles are left as read. Each method returns 0.
 */
#include "config/cfgtextjoin.h"

#include "config/jsonfields.h"
#include "util/pathutil.h"

qint32 CfgTextJoin::readJson(const QJsonObject &o)
{
    LastPath = readText(o, QStringLiteral("LastPath"));
    joinFiles = readPathList(o, QStringLiteral("joinFiles"));
    EntireFile = readText(o, QStringLiteral("EntireFile"));
    PartHeadAddText = readBool(o, QStringLiteral("PartHeadAddText"), false);
    PartHeadText = readText(o, QStringLiteral("PartHeadText"));
    PartTailAddText = readBool(o, QStringLiteral("PartTailAddText"), false);
    PartTailText = readText(o, QStringLiteral("PartTailText"));
    FileHeadAddText = readBool(o, QStringLiteral("FileHeadAddText"), false);
    FileHeadText = readText(o, QStringLiteral("FileHeadText"));
    FileTailAddText = readBool(o, QStringLiteral("FileTailAddText"), false);
    FileTailText = readText(o, QStringLiteral("FileTailText"));
    normalizeJoinPaths(*this);
    return 0;
}

qint32 CfgTextJoin::writeJson(QJsonObject &o)
{
    // Normalizes the members themselves, not a copy, so writing also changes EntireFile in memory.
    normalizeJoinPaths(*this);
    o.insert(QStringLiteral("LastPath"), LastPath);
    o.insert(QStringLiteral("joinFiles"), listToJsonArray(joinFiles));
    o.insert(QStringLiteral("EntireFile"), EntireFile);
    o.insert(QStringLiteral("PartHeadAddText"), PartHeadAddText);
    o.insert(QStringLiteral("PartHeadText"), PartHeadText);
    o.insert(QStringLiteral("PartTailAddText"), PartTailAddText);
    o.insert(QStringLiteral("PartTailText"), PartTailText);
    o.insert(QStringLiteral("FileHeadAddText"), FileHeadAddText);
    o.insert(QStringLiteral("FileHeadText"), FileHeadText);
    o.insert(QStringLiteral("FileTailAddText"), FileTailAddText);
    o.insert(QStringLiteral("FileTailText"), FileTailText);
    return 0;
}

void normalizeJoinPaths(CfgTextJoin &cfg)
{
    cfg.EntireFile = nativeSeparators(cfg.EntireFile);
}
