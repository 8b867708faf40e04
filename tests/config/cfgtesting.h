#pragma once

#include "config/cfgstore.h"

#include <QByteArray>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <functional>

// Helpers shared by the configuration tests.
namespace cfgtesting {

inline const QStringList &sectionKeys()
{
    static const QStringList keys = {
        QStringLiteral("fileSplit"), QStringLiteral("fileJoin"),  QStringLiteral("textSplit"),
        QStringLiteral("textJoin"),  QStringLiteral("excelSplit"), QStringLiteral("excelJoin"),
        QStringLiteral("wordSplit"), QStringLiteral("wordJoin"),  QStringLiteral("pdfSplit"),
        QStringLiteral("pdfJoin")};
    return keys;
}

// Calls f with a fresh section of the given key, through a generic lambda.
template<typename F>
void withSection(const QString &key, F f)
{
    if (key == QLatin1String("fileSplit")) { CfgFileSplit s; f(s); }
    else if (key == QLatin1String("fileJoin")) { CfgFileJoin s; f(s); }
    else if (key == QLatin1String("textSplit")) { CfgTextSplit s; f(s); }
    else if (key == QLatin1String("textJoin")) { CfgTextJoin s; f(s); }
    else if (key == QLatin1String("excelSplit")) { CfgExcelSplit s; f(s); }
    else if (key == QLatin1String("excelJoin")) { CfgExcelJoin s; f(s); }
    else if (key == QLatin1String("wordSplit")) { CfgWordSplit s; f(s); }
    else if (key == QLatin1String("wordJoin")) { CfgWordJoin s; f(s); }
    else if (key == QLatin1String("pdfSplit")) { CfgPdfSplit s; f(s); }
    else if (key == QLatin1String("pdfJoin")) { CfgPdfJoin s; f(s); }
    else qFatal("unknown section key");
}

// A section read from o and written back: what the file would hold.
inline QJsonObject readThenWrite(const QString &key, const QJsonObject &o)
{
    QJsonObject out;
    withSection(key, [&](auto &s) {
        s.readJson(o);
        s.writeJson(out);
    });
    return out;
}

inline QJsonObject parseObject(const QByteArray &json)
{
    QJsonParseError error;
    const QJsonDocument d = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !d.isObject())
        qFatal("bad JSON in a test table: %s", json.constData());
    return d.object();
}

inline QByteArray readBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

inline QString cfgPath()
{
    return CfgStore::profileFolder() + QStringLiteral("/tessellon.cfg");
}

inline QString goldenPath(const QString &name)
{
    return qEnvironmentVariable("TESSELLON_SOURCE_DIR") + QStringLiteral("/tests/data/config/") + name;
}

} // namespace cfgtesting
