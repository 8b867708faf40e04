#pragma once

#include <QJsonObject>
#include <QStringList>

/// Options of the byte-level split ("fileSplit").
class CfgFileSplit
{
public:
    CfgFileSplit() = default;
    CfgFileSplit(const CfgFileSplit &) = default;
    CfgFileSplit &operator=(const CfgFileSplit &) = default;
    virtual ~CfgFileSplit() = default;
    virtual qint32 readJson(const QJsonObject &o);
    virtual qint32 writeJson(QJsonObject &o);

    QString LastPath;
    QStringList splitFiles;
    QString File;
    QString Path;
    qint32 SplitWay = 2; // 1 by number of parts, 2 by part size
    QString PartSize = QStringLiteral("2 GB");
    qint32 PartNum = 1;
};

void normalizeSplitPaths(CfgFileSplit &cfg);
