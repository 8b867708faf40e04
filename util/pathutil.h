#pragma once

#include <QString>
#include <QStringList>

// Text helpers every tool names its files with. They look at text only,
// never at the file system, and their results at the edges are relied on.

/// Text before the last dot anywhere in the path; empty when there is no dot
/// or the dot is the first character.
QString removeSuffix(QString path);
/// Text after the last dot; empty when there is no dot or it is the first character.
QString fileSuffix(QString path);
/// Last component, after stripping separators from both ends (backslashes first).
QString fileNameOf(QString path);
/// Text before the last separator; empty when there is none or it is the first character.
QString dirOf(QString path);
/// fileNameOf and dirOf for a path of this platform, as the jobs take their
/// files apart: a backslash separates only on Windows; elsewhere it is part
/// of a name and the path is used as it stands.
QString nativeFileNameOf(QString path);
QString nativeDirOf(QString path);
/// Folder, one "/", name: separators at the seam collapse, nothing else changes.
QString joinPath(QString folder, QString name);
/// joinPath for a path of this platform, as the jobs make the paths they
/// open: elsewhere than on Windows a backslash at the seam is part of the
/// folder's or the file's name and stays.
QString nativeJoinPath(QString folder, QString name);

void toBackslashes(QString &text);
void toBackslashes(QStringList &texts);
/// The platform's native form of a path for showing and storing it:
/// backslashes on Windows, unchanged where "/" is the separator.
QString nativeSeparators(const QString &path);
void nativeSeparators(QStringList &paths);

QString zeroPadded(qint32 value, qint32 width);
bool isAllDigits(const QString &text);

qint32 trimChars(QString &text, QString set);
qint32 trimLeadingChars(QString &text, QString set);
qint32 trimTrailingChars(QString &text, QString set);
qint32 trimNonDigits(QString &text);

/// Number of parts of at most unit that make up total (1 at least).
/// Returns -1 when that number does not fit in 32 bits.
qint32 partCount(qint64 total, qint64 unit);
/// Size of each of unit parts that make up total, rounded up (1 at least).
qint64 partCount(qint64 total, qint32 unit);
