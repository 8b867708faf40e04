#pragma once

#include <QByteArray>
#include <QString>

/// The bytes of a file; empty when it cannot be read.
QByteArray fileBytes(const QString &path);
/// Writes a file of exactly these bytes, replacing one that is there.
bool writeBytes(const QString &path, const QByteArray &bytes);
