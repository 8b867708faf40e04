#pragma once

#include <QJsonObject>
#include <QStringList>

/// Options of the PDF split ("pdfSplit").
class CfgPdfSplit
{
public:
    qint32 readJson(const QJsonObject &o);
    qint32 writeJson(QJsonObject &o);

    QString LastPath;
    QStringList splitFiles;
    QString SavePath;
    bool WholePage = true;
    bool EachPage = true;
    qint32 EachCount = 1;
    bool GapPage = false;
    qint32 GapCount = 1;
    bool SpecialPage = false;
    QString SpecialStr;
    bool InPage = false;
    bool VerticalSplit = false;
    qint32 VerticalCount = 2;
    bool HorizontalSplit = false;
    qint32 HorizontalCount = 2;
    bool FileHasPassword = false;
    QString FilePassword; // in the clear in memory only
    QString FilePasswordUnopened; // stored sealed value that could not be opened, kept as it was
};
