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
};
