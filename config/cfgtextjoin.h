/*
 * Declares the text join options kept under "textJoin". readJson and writeJson are virtual and
 * copying is defaulted, so a copy carries every member. normalizeJoinPaths is a free function that
 * both methods call on the whole object.
 */
#pragma once

#include <QJsonObject>
#include <QStringList>

/// Options of the text join ("textJoin").
class CfgTextJoin
{
public:
    CfgTextJoin() = default;
    CfgTextJoin(const CfgTextJoin &) = default;
    CfgTextJoin &operator=(const CfgTextJoin &) = default;
    virtual ~CfgTextJoin() = default;
    virtual qint32 readJson(const QJsonObject &o);
    virtual qint32 writeJson(QJsonObject &o);

    QString LastPath;
    QStringList joinFiles;
    QString EntireFile;
    bool PartHeadAddText = false;
    QString PartHeadText;
    bool PartTailAddText = false;
    QString PartTailText;
    bool FileHeadAddText = false;
    QString FileHeadText;
    bool FileTailAddText = false;
    QString FileTailText;
};

void normalizeJoinPaths(CfgTextJoin &cfg);
