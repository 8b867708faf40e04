#pragma once

#include "tools/text/encodinginfo.h"

#include <QString>

class QTextCodec;

/// How the text tools read a source and write its parts, worked out from
/// what detection found. A byte-order mark settles the Unicode encoding it
/// marks; otherwise the codec registry is asked for codecName().
class TextEncoding
{
public:
    /// For a source: fails when no charset was found or the registry has no
    /// codec for it (the message has no closing punctuation).
    static TextEncoding forSource(const EncodingInfo &info, QString *error);
    /// As forSource, but a source without any charset name is read with the
    /// locale's encoding, as a text stream would.
    static TextEncoding forSourceOrLocale(const EncodingInfo &info, QString *error);
    /// Detects what a source is from its first bytes (all of it, or a sample
    /// of at least kDetectionLimit bytes) and fills info: a byte-order mark
    /// settles it; else bytes that are UTF-8 without a fault and hold a byte
    /// beyond ASCII are UTF-8, whatever uchardet would name them (it takes
    /// some real UTF-8 for a Latin or Greek charset); else as forSource, or
    /// forSourceOrLocale with localeFallback. uchardet runs only in that last case.
    static TextEncoding detect(EncodingInfo &info, const QByteArray &bytes, bool localeFallback, QString *error);

    /// Whether bytes (all of a source, or a sample of at least
    /// kDetectionLimit bytes, of which that many are looked at) are UTF-8
    /// without a fault and hold a byte beyond ASCII.
    static bool isUtf8BeyondAscii(const QByteArray &bytes);

    /// True when detect() took the source for UTF-8 from its bytes alone:
    /// should the rest of the source not be UTF-8, forSource() on the
    /// charset that uchardet names is what it is read as.
    bool utf8ByContent() const { return m_utf8ByContent; }
    bool isValid() const { return m_codec != nullptr; }
    QTextCodec *codec() const { return m_codec; }
    /// Bytes of the byte-order mark at the start of the source, left unread.
    qint32 bomLength() const { return m_bomLength; }
    /// UTF-16 and UTF-32 parts begin with the source's mark, in its byte order.
    bool partsHaveBom() const { return m_partsHaveBom; }
    /// The name shown in messages.
    QString name() const;

private:
    QTextCodec *m_codec = nullptr;
    qint32 m_bomLength = 0;
    bool m_partsHaveBom = false;
    bool m_utf8ByContent = false;
};
