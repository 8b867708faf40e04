#pragma once

#include <QJsonObject>
#include <QStringList>

/// Options of the text split ("textSplit").
class CfgTextSplit
{
public:
    CfgTextSplit() = default;
    CfgTextSplit(const CfgTextSplit &other);
    /// Copies every option but the two separator histories, which stay the target's.
    CfgTextSplit &operator=(const CfgTextSplit &other);
    virtual ~CfgTextSplit() = default;
    virtual qint32 readJson(const QJsonObject &o);
    virtual qint32 writeJson(QJsonObject &o);

    void addSepStrHistory(const QString &text);
    void addSepRegexHistory(const QString &text);

    QString LastPath;
    QStringList splitFiles;
    QString File;
    QString Path;
    qint32 SplitWay = 1; // 1 parts, 2 size, 3 lines, 4 separator string, 5 regular expression
    qint32 PartNum = 1;
    QString PartSize;
    qint32 PartLine = 1;
    QString SeparateString;
    QString SeparateRegex;
    bool PartExpandLineEnd = true;
    bool IgnoreEmptyLine = true;
    qint32 SeparateStringPlace = 0; // 0 ends the part before, 1 begins the part after, 2 dropped
    bool PartHeadAddText = false;
    QString PartHeadText;
    bool PartTailAddText = false;
    QString PartTailText;
    QStringList SepStrHis;
    QStringList SepRegexHis;
};

void normalizeSplitPaths(CfgTextSplit &cfg);
