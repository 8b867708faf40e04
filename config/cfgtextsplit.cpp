/*
 * Converts the text split options to and from their JSON section and keeps two histories, one of
 * separator strings and one of regular expressions. readJson and writeJson share the same keys,
 * and both run normalizeSplitPaths so that File and Path are held and written in the form
 * nativeSeparators gives. Copying, by constructor or assignment, carries every option but
 * SepStrHis and SepRegexHis. readJson loads those two lists, and the add methods extend them.
 */
#include "config/cfgtextsplit.h"

#include "config/jsonfields.h"
#include "util/pathutil.h"

// Members start default-constructed and the assignment leaves the histories alone, so a copy
// starts with both histories empty.
CfgTextSplit::CfgTextSplit(const CfgTextSplit &other)
{
    *this = other;
}

// SepStrHis and SepRegexHis are skipped, so the target keeps its own lists. A new member must be
// added here by hand or it will not be copied either.
CfgTextSplit &CfgTextSplit::operator=(const CfgTextSplit &other)
{
    LastPath = other.LastPath;
    splitFiles = other.splitFiles;
    File = other.File;
    Path = other.Path;
    SplitWay = other.SplitWay;
    PartNum = other.PartNum;
    PartSize = other.PartSize;
    PartLine = other.PartLine;
    SeparateString = other.SeparateString;
    SeparateRegex = other.SeparateRegex;
    PartExpandLineEnd = other.PartExpandLineEnd;
    IgnoreEmptyLine = other.IgnoreEmptyLine;
    SeparateStringPlace = other.SeparateStringPlace;
    PartHeadAddText = other.PartHeadAddText;
    PartHeadText = other.PartHeadText;
    PartTailAddText = other.PartTailAddText;
    PartTailText = other.PartTailText;
    return *this;
}

qint32 CfgTextSplit::readJson(const QJsonObject &o)
{
    LastPath = readText(o, QStringLiteral("LastPath"));
    splitFiles = readPathList(o, QStringLiteral("splitFiles"));
    File = readText(o, QStringLiteral("File"));
    Path = readText(o, QStringLiteral("Path"));
    // A missing key reads as 0 or false here, not as the member's initial value. A section with no
    // keys gives SplitWay 0, PartNum 0 and PartExpandLineEnd false, where a new object has 1, 1
    // and true.
    SplitWay = readInt(o, QStringLiteral("SplitWay"), 0);
    PartNum = readInt(o, QStringLiteral("PartNum"), 0);
    PartSize = readText(o, QStringLiteral("PartSize"));
    PartLine = readInt(o, QStringLiteral("PartLine"), 0);
    SeparateString = readText(o, QStringLiteral("SeparateString"));
    SeparateRegex = readText(o, QStringLiteral("SeparateRegex"));
    PartExpandLineEnd = readBool(o, QStringLiteral("PartExpandLineEnd"), false);
    IgnoreEmptyLine = readBool(o, QStringLiteral("IgnoreEmptyLine"), false);
    SeparateStringPlace = readInt(o, QStringLiteral("SeparateStringPlace"), 0);
    PartHeadAddText = readBool(o, QStringLiteral("PartHeadAddText"), false);
    PartHeadText = readText(o, QStringLiteral("PartHeadText"));
    PartTailAddText = readBool(o, QStringLiteral("PartTailAddText"), false);
    PartTailText = readText(o, QStringLiteral("PartTailText"));
    // A non-array value gives an empty list, and each non-string entry becomes an empty string, so
    // the list length follows the array.
    SepStrHis = jsonArrayToList(o.value(QStringLiteral("SepStrHis")).toArray());
    SepRegexHis = jsonArrayToList(o.value(QStringLiteral("SepRegexHis")).toArray());
    normalizeSplitPaths(*this);
    return 0;
}

qint32 CfgTextSplit::writeJson(QJsonObject &o)
{
    normalizeSplitPaths(*this);
    o.insert(QStringLiteral("LastPath"), LastPath);
    o.insert(QStringLiteral("splitFiles"), listToJsonArray(splitFiles));
    o.insert(QStringLiteral("File"), File);
    o.insert(QStringLiteral("Path"), Path);
    o.insert(QStringLiteral("SplitWay"), SplitWay);
    o.insert(QStringLiteral("PartNum"), PartNum);
    o.insert(QStringLiteral("PartSize"), PartSize);
    o.insert(QStringLiteral("PartLine"), PartLine);
    o.insert(QStringLiteral("SeparateString"), SeparateString);
    o.insert(QStringLiteral("SeparateRegex"), SeparateRegex);
    o.insert(QStringLiteral("PartExpandLineEnd"), PartExpandLineEnd);
    o.insert(QStringLiteral("IgnoreEmptyLine"), IgnoreEmptyLine);
    o.insert(QStringLiteral("SeparateStringPlace"), SeparateStringPlace);
    o.insert(QStringLiteral("PartHeadAddText"), PartHeadAddText);
    o.insert(QStringLiteral("PartHeadText"), PartHeadText);
    o.insert(QStringLiteral("PartTailAddText"), PartTailAddText);
    o.insert(QStringLiteral("PartTailText"), PartTailText);
    o.insert(QStringLiteral("SepStrHis"), listToJsonArray(SepStrHis));
    o.insert(QStringLiteral("SepRegexHis"), listToJsonArray(SepRegexHis));
    return 0;
}

namespace {
// Appends at the end with no limit on length. Empty text and an exact case-sensitive repeat are
// ignored, so adding "a" to ["a"] changes nothing while adding "A" gives ["a", "A"].
void addHistory(QStringList &history, const QString &text)
{
    if (!text.isEmpty() && !history.contains(text, Qt::CaseSensitive))
        history.append(text);
}
} // namespace

void CfgTextSplit::addSepStrHistory(const QString &text)
{
    addHistory(SepStrHis, text);
}

void CfgTextSplit::addSepRegexHistory(const QString &text)
{
    addHistory(SepRegexHis, text);
}

void normalizeSplitPaths(CfgTextSplit &cfg)
{
    cfg.File = nativeSeparators(cfg.File);
    cfg.Path = nativeSeparators(cfg.Path);
}
