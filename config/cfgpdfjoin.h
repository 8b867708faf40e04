#pragma once

#include <QJsonObject>
#include <QStringList>

/// Options of the PDF join ("pdfJoin"). The several-pages-on-one keys are
/// carried as read; no job acts on them.
class CfgPdfJoin
{
public:
    qint32 readJson(const QJsonObject &o);
    qint32 writeJson(QJsonObject &o);

    QString LastPath;
    QStringList joinFiles;
    QString SaveFilePath;
    bool WholePage = true;
    bool InPage = false;
    bool VerticalJoin = false;
    qint32 VerticalCount = 2;
    bool HorizontalJoin = false;
    qint32 HorizontalCount = 2;
    qint32 FirstRow = 1;
    bool FileHasPassword = false;
    QString FilePassword; // in the clear in memory only
    QString FilePasswordUnopened; // stored sealed value that could not be opened, kept as it was
};
