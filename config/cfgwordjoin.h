#pragma once

#include <QJsonObject>
#include <QStringList>

/// Options of the Word join ("wordJoin").
class CfgWordJoin
{
public:
    qint32 readJson(const QJsonObject &o);
    qint32 writeJson(QJsonObject &o);

    QString LastPath;
    QStringList joinFiles;
    QString SaveFilePath;
    bool WholePage = true;
    bool FileHasPassword = false;
    QString FilePassword; // in the clear in memory only
    QString FilePasswordUnopened; // stored sealed value that could not be opened, kept as it was
};
