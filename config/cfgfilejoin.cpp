/*
 * Reads and writes the byte-level join options, converting Path, and only Path, to native
 * separators after reading and before writing.
 */
#include "config/cfgfilejoin.h"

#include "config/jsonfields.h"
#include "util/pathutil.h"

qint32 CfgFileJoin::readJson(const QJsonObject &o)
{
    LastPath = readText(o, QStringLiteral("LastPath"));
    joinFiles = readPathList(o, QStringLiteral("joinFiles"));
    Path = readText(o, QStringLiteral("Path"));
    normalizeJoinPaths(*this);
    return 0;
}

qint32 CfgFileJoin::writeJson(QJsonObject &o)
{
    normalizeJoinPaths(*this);
    o.insert(QStringLiteral("LastPath"), LastPath);
    o.insert(QStringLiteral("joinFiles"), listToJsonArray(joinFiles));
    o.insert(QStringLiteral("Path"), Path);
    return 0;
}

void normalizeJoinPaths(CfgFileJoin &cfg)
{
    cfg.Path = nativeSeparators(cfg.Path);
}
