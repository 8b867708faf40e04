#pragma once

#include <QByteArray>
#include <QString>

/// What detection found at the start of a text file.
struct EncodingInfo
{
    /// Byte-order mark: 0 none, 1 UTF-8, 2 UTF-16BE, 3 UTF-16LE, 4 UTF-32BE, 5 UTF-32LE.
    qint32 bomKind = 0;
    /// First line ending: 0 none, 1 CR LF, 2 CR alone, 3 LF alone.
    qint32 lineEnding = 0;
    /// The charset name uchardet reported, as reported; empty when it named none.
    QString charset;
};

/// The most bytes the text tools hand to uchardet for one file.
constexpr qint32 kDetectionLimit = 0x100000;

/// Runs uchardet over at most the first limit bytes. 0, or -1 when uchardet
/// rejects the data (charset then left as it was).
qint32 detectCharset(const QByteArray &bytes, QString &charset, qint32 limit);
/// Byte-order mark and first line ending of all the bytes, then detectCharset.
qint32 detectEncoding(EncodingInfo &info, const QByteArray &bytes, qint32 limit);
/// detectEncoding on the first limit bytes of a file, read through a handle
/// of its own. -1 when the file cannot be opened or gives fewer bytes.
qint32 detectFileEncoding(EncodingInfo &info, const QString &path, qint32 limit);
/// The codec registry name for the charset: "ASCII" and "ANSI" read as "UTF-8".
QString codecName(const EncodingInfo &info);
