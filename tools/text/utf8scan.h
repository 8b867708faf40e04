#pragma once

#include <QtGlobal>

/// What a scan of UTF-8 bytes found: the first fault, and where a character
/// cut off by the end of the bytes begins (the size when none is).
struct Utf8Scan
{
    enum class Fault { None, BadBytes, NulChar };

    Fault fault = Fault::None;
    qint64 tail = 0;
};

/// Scans bytes for well-formed UTF-8 without NUL characters (Qt's decoder
/// rules: no overlong forms, surrogates or values beyond U+10FFFF). A
/// character the bytes end inside is no fault here: tail says where it begins.
/// With slices > 1 the bytes are cut at character starts into that many
/// pieces scanned side by side; the result is the same as with one.
Utf8Scan scanUtf8(const uchar *data, qint64 size, int slices = 1);

/// How many slices suit size bytes on this machine: one below a few MiB.
int utf8ScanSlices(qint64 size);
