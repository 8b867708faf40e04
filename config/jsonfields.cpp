/*
 * Reads single keys of a configuration section with a fallback for a missing or wrongly typed
 * value, and turns string lists into JSON arrays and back.
 */
#include "config/jsonfields.h"

#include <QJsonValue>

#include <cmath>
#include <limits>

QString readText(const QJsonObject &o, const QString &key)
{
    const QJsonValue v = o.value(key);
    return v.isString() ? v.toString() : QString();
}

// A single string becomes a one-item list. In an array, booleans become "true" or "false", numbers
// become the text QVariant gives, and nulls, objects and arrays become empty strings, so every
// entry keeps its place.
QStringList readPathList(const QJsonObject &o, const QString &key)
{
    const QJsonValue v = o.value(key);
    if (v.isString())
        return {v.toString()};
    QStringList list;
    if (!v.isArray())
        return list;
    for (const QJsonValue e : v.toArray()) {
        if (e.isString())
            list << e.toString();
        else if (e.isBool())
            list << (e.toBool() ? QStringLiteral("true") : QStringLiteral("false"));
        else if (e.isDouble())
            list << e.toVariant().toString();
        else
            list << QString();
    }
    return list;
}

qint32 readInt(const QJsonObject &o, const QString &key, qint32 missing)
{
    const QJsonValue v = o.value(key);
    if (!v.isDouble())
        return missing;
    // JSON numbers arrive as doubles: 3.0 gives 3, while 2.5, 3e10 and -3e10 all give missing.
    const double d = v.toDouble();
    if (!std::isfinite(d) || std::floor(d) != d || d < std::numeric_limits<qint32>::min()
        || d > std::numeric_limits<qint32>::max())
        return missing;
    return qint32(d);
}

bool readBool(const QJsonObject &o, const QString &key, bool missing)
{
    const QJsonValue v = o.value(key);
    return v.isBool() ? v.toBool() : missing;
}

QStringList jsonArrayToList(const QJsonArray &array)
{
    QStringList list;
    for (const QJsonValue e : array)
        list << (e.isString() ? e.toString() : QString());
    return list;
}

QJsonArray listToJsonArray(const QStringList &list)
{
    QJsonArray a;
    for (const QString &s : list)
        a.append(s);
    return a;
}
