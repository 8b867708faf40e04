#pragma once

// Small fixtures shared by the byte-level split and join tests.

#include "support/testfiles.h"

#include <QByteArray>
#include <QDir>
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

/// File names in folder, sorted, hidden ones included.
inline QStringList namesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System,
                                  QDir::Name);
}

} // namespace filetest
