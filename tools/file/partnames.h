#pragma once

#include <QString>

// Names and sizes that the byte-level and text tools agree on: the size
// texts the user types ("2 GB") and the names of numbered part files.

/// Most parts a plan or a part-file name may ask for. A set beyond this is
/// a typing slip (a size of "1" on a large file), not something to write.
constexpr qint32 MaxPartCount = 100000;

/// Bytes named by a size text such as "2 GB", "700 MB", "5k" or "123":
/// the digits (with everything that is not a number cut from both ends)
/// times the unit GB/G, MB/M or KB/K (any case) at the end; no unit means
/// bytes. An unreadable number, and a value beyond 64 bits, read as 0.
/// Lenient by design: "5 TB" reads as 5 bytes. Use checkSizeText to refuse
/// such texts before planning.
qint64 parseSizeText(const QString &text);

/// Strict reading of a size text for planning: a whole number, optionally
/// followed by B, K, KB, M, MB, G or GB (any case, blanks allowed around).
/// On success *bytes holds what parseSizeText reads and the result is true;
/// otherwise *message says in the user's words what is wrong.
bool checkSizeText(const QString &text, qint64 *bytes, QString *message);

/// Width of both numbers in a part-file name: the digits of count, at least 2.
qint32 partNumberWidth(qint32 count);

/// Name of part index of count of the whole file entireName:
/// "<entireName>.<count>-<index>.part", numbers zero-padded to partNumberWidth.
/// The whole file's name is used unchanged ("%" signs included).
QString makePartFileName(const QString &entireName, qint32 count, qint32 index);

/// File name of text part n of the source at path: base name, ".", n padded
/// to 2 digits, ".", extension ("report.txt", 1 -> "report.01.txt").
/// A file name without a dot, or whose only dot is its first character,
/// has no extension to keep: the number is appended ("README" -> "README.01",
/// ".bashrc" -> ".bashrc.01"). The result never holds a separator of the
/// path, so it stays in the folder its caller puts it in.
QString makeIndexedFileName(const QString &path, qint32 n);
