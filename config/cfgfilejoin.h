#pragma once

#include <QJsonObject>
#include <QStringList>

/// Options of the byte-level join ("fileJoin"). Its job takes no copy.
class CfgFileJoin
{
public:
    CfgFileJoin() = default;
    CfgFileJoin(const CfgFileJoin &) = default;
    CfgFileJoin &operator=(const CfgFileJoin &) = default;
    virtual ~CfgFileJoin() = default;
    virtual qint32 readJson(const QJsonObject &o);
    virtual qint32 writeJson(QJsonObject &o);

    QString LastPath;
    QStringList joinFiles;
    QString Path; // the joined file as the form last saved it
};

void normalizeJoinPaths(CfgFileJoin &cfg);
