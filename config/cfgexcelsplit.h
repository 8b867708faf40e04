/*
 * Declares the Excel-split options: the two paths, and four ways of splitting, each a flag with
 * its count, all starting off and at 0.
 */
#pragma once

#include <QJsonObject>
#include <QStringList>

/// Options of the Excel split ("excelSplit").
class CfgExcelSplit
{
public:
    CfgExcelSplit() = default;
    CfgExcelSplit(const CfgExcelSplit &) = default;
    CfgExcelSplit &operator=(const CfgExcelSplit &) = default;
    virtual ~CfgExcelSplit() = default;
    virtual qint32 readJson(const QJsonObject &o);
    virtual qint32 writeJson(QJsonObject &o);

    QString LastPath;
    QStringList splitFiles;
    QString File;
    QString Path;
    // Each flag below is followed by the count it uses.
    bool SplitBySheet = false;
    qint32 SheetNum = 0;
    bool SplitByLine = false;
    qint32 LineNum = 0;
    bool SplitByEmptyLine = false;
    qint32 EmptyLineNum = 0;
    bool SplitByColumn = false;
    qint32 ColumnNum = 0;
    bool SplitByEmptyColumn = false;
    qint32 EmptyColumnNum = 0;
};

void normalizeSplitPaths(CfgExcelSplit &cfg);
