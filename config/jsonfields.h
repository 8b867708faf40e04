#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

// Reading and writing one key of a configuration section. A member of the
// wrong JSON type reads as the key's missing value.

QString readText(const QJsonObject &o, const QString &key);
/// "splitFiles" / "joinFiles": an array of anything, or one string.
QStringList readPathList(const QJsonObject &o, const QString &key);
/// Whole numbers within 32 bits only; fractions, strings and booleans give missing.
qint32 readInt(const QJsonObject &o, const QString &key, qint32 missing);
bool readBool(const QJsonObject &o, const QString &key, bool missing);

QStringList jsonArrayToList(const QJsonArray &array);
QJsonArray listToJsonArray(const QStringList &list);
