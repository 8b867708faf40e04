#pragma once

// Small fixtures shared by the byte-level split and join tests.

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QStringList>
#include <QVector>

namespace filetest {

/// Bytes that differ from part to part, so that a misplaced block shows.
inline QByteArray patternBytes(qint64 size, quint32 seed = 7)
{
    // A cheap hash of the position: no two nearby blocks alike.
    QVector<quint64> words(int(size / 8 + 1));
    for (int i = 0; i < words.size(); ++i) {
        quint64 x = (quint64(i) + seed) * Q_UINT64_C(0x9E3779B97F4A7C15);
        words[i] = x ^ (x >> 29);
    }
    return QByteArray(reinterpret_cast<const char *>(words.constData()), int(size));
}

inline bool writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

inline QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

/// Temporary files of staged outputs left anywhere below folder.
inline QStringList leftovers(const QString &folder)
{
    QStringList found;
    QDirIterator it(folder, {QStringLiteral(".tessellon-*")}, QDir::Files | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        found << it.next();
    return found;
}

/// File names in folder, sorted, hidden ones included.
inline QStringList namesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System,
                                  QDir::Name);
}

} // namespace filetest
