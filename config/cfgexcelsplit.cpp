/*
 * Reads and writes the Excel-split options under JSON keys of the same names. File and Path are
 * converted to native separators after reading and before writing. Each SplitBy flag is read with
 * its count, and a missing key reads as false or 0, the same as the members' initial values.
 */
#include "config/cfgexcelsplit.h"

#include "config/jsonfields.h"
#include "util/pathutil.h"

qint32 CfgExcelSplit::readJson(const QJsonObject &o)
{
    LastPath = readText(o, QStringLiteral("LastPath"));
    splitFiles = readPathList(o, QStringLiteral("splitFiles"));
    File = readText(o, QStringLiteral("File"));
    Path = readText(o, QStringLiteral("Path"));
    SplitBySheet = readBool(o, QStringLiteral("SplitBySheet"), false);
    SheetNum = readInt(o, QStringLiteral("SheetNum"), 0);
    SplitByLine = readBool(o, QStringLiteral("SplitByLine"), false);
    LineNum = readInt(o, QStringLiteral("LineNum"), 0);
    SplitByEmptyLine = readBool(o, QStringLiteral("SplitByEmptyLine"), false);
    EmptyLineNum = readInt(o, QStringLiteral("EmptyLineNum"), 0);
    SplitByColumn = readBool(o, QStringLiteral("SplitByColumn"), false);
    ColumnNum = readInt(o, QStringLiteral("ColumnNum"), 0);
    SplitByEmptyColumn = readBool(o, QStringLiteral("SplitByEmptyColumn"), false);
    EmptyColumnNum = readInt(o, QStringLiteral("EmptyColumnNum"), 0);
    // Both paths are normalised here, so a stored path with other separators comes back in native
    // form.
    normalizeSplitPaths(*this);
    return 0;
}

qint32 CfgExcelSplit::writeJson(QJsonObject &o)
{
    // Normalising mutates File and Path before they are written, so the stored form and the
    // in-memory form match after saving.
    normalizeSplitPaths(*this);
    o.insert(QStringLiteral("LastPath"), LastPath);
    o.insert(QStringLiteral("splitFiles"), listToJsonArray(splitFiles));
    o.insert(QStringLiteral("File"), File);
    o.insert(QStringLiteral("Path"), Path);
    o.insert(QStringLiteral("SplitBySheet"), SplitBySheet);
    o.insert(QStringLiteral("SheetNum"), SheetNum);
    o.insert(QStringLiteral("SplitByLine"), SplitByLine);
    o.insert(QStringLiteral("LineNum"), LineNum);
    o.insert(QStringLiteral("SplitByEmptyLine"), SplitByEmptyLine);
    o.insert(QStringLiteral("EmptyLineNum"), EmptyLineNum);
    o.insert(QStringLiteral("SplitByColumn"), SplitByColumn);
    o.insert(QStringLiteral("ColumnNum"), ColumnNum);
    o.insert(QStringLiteral("SplitByEmptyColumn"), SplitByEmptyColumn);
    o.insert(QStringLiteral("EmptyColumnNum"), EmptyColumnNum);
    return 0;
}

void normalizeSplitPaths(CfgExcelSplit &cfg)
{
    cfg.File = nativeSeparators(cfg.File);
    cfg.Path = nativeSeparators(cfg.Path);
}
