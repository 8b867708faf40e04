/*
 * Declares the Excel-join options with their initial values, virtual JSON reading and writing that
 * return 0, and the free function both of them call to normalise EntireFile.
 */
#pragma once

#include <QJsonObject>
#include <QStringList>

/// Options of the Excel join ("excelJoin").
class CfgExcelJoin
{
public:
    CfgExcelJoin() = default;
    CfgExcelJoin(const CfgExcelJoin &) = default;
    CfgExcelJoin &operator=(const CfgExcelJoin &) = default;
    virtual ~CfgExcelJoin() = default;
    virtual qint32 readJson(const QJsonObject &o);
    virtual qint32 writeJson(QJsonObject &o);

    QString LastPath;
    QStringList joinFiles;
    QString EntireFile;
    qint32 JoinWay = 1; // 1 by sheets, 2 downwards, 3 side by side
    bool AddEmptyLine = false;
    qint32 EmptyLineNum = 0;
    bool DeleteHead = false;
    bool AddEmptyColumn = false;
    qint32 EmptyColumnNum = 0;
};

// Changes only EntireFile; LastPath and joinFiles are left as they are.
void normalizeJoinPaths(CfgExcelJoin &cfg);
