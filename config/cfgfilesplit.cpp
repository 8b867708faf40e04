/*
 * Reads and writes the byte-level split options, with File and Path converted to native separators
 * on both sides.
 */
#include "config/cfgfilesplit.h"

#include "config/jsonfields.h"
#include "util/pathutil.h"

qint32 CfgFileSplit::readJson(const QJsonObject &o)
{
    LastPath = readText(o, QStringLiteral("LastPath"));
    splitFiles = readPathList(o, QStringLiteral("splitFiles"));
    File = readText(o, QStringLiteral("File"));
    Path = readText(o, QStringLiteral("Path"));
    // Missing keys fall back to 0, an empty PartSize and 0, not to the initial values 2, "2 GB"
    // and 1.
    SplitWay = readInt(o, QStringLiteral("SplitWay"), 0);
    PartSize = readText(o, QStringLiteral("PartSize"));
    PartNum = readInt(o, QStringLiteral("PartNum"), 0);
    normalizeSplitPaths(*this);
    return 0;
}

qint32 CfgFileSplit::writeJson(QJsonObject &o)
{
    normalizeSplitPaths(*this);
    o.insert(QStringLiteral("LastPath"), LastPath);
    o.insert(QStringLiteral("splitFiles"), listToJsonArray(splitFiles));
    o.insert(QStringLiteral("File"), File);
    o.insert(QStringLiteral("Path"), Path);
    o.insert(QStringLiteral("SplitWay"), SplitWay);
    o.insert(QStringLiteral("PartSize"), PartSize);
    o.insert(QStringLiteral("PartNum"), PartNum);
    return 0;
}

void normalizeSplitPaths(CfgFileSplit &cfg)
{
    cfg.File = nativeSeparators(cfg.File);
    cfg.Path = nativeSeparators(cfg.Path);
}
