#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

/// The bytes of a file; empty when it cannot be read.
QByteArray fileBytes(const QString &path);
/// Writes a file of exactly these bytes, replacing one that is there and
/// making its folder when there is none.
bool writeBytes(const QString &path, const QByteArray &bytes);
/// Temporary files of staged outputs (".tessellon-*") left anywhere below folder.
QStringList leftovers(const QString &folder);
