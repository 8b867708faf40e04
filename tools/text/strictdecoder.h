#pragma once

#include <QByteArray>
#include <QString>
#include <QTextCodec>

/// Whether text holds half of a surrogate pair without the other half.
bool hasLoneSurrogate(const QString &text);

/// Decodes a source piece by piece and notices every place where the codec
/// could not decode the bytes: invalid sequences, replacement characters
/// that the bytes did not hold, and a character cut off at the end. Qt's own
/// UTF-8 decoder counts its faults; the registry's other codecs replace them
/// silently, so their output is checked against the bytes. A NUL character
/// from a codec other than UTF-16 or UTF-32 is a fault too: it is what
/// UTF-16 text without a byte-order mark looks like when uchardet takes it
/// for ASCII or a single-byte charset.
class StrictDecoder
{
public:
    enum class Fault { None, BadBytes, NulChar, CutOff, LoneSurrogate };

    explicit StrictDecoder(QTextCodec *codec);
    StrictDecoder(const StrictDecoder &) = delete;
    StrictDecoder &operator=(const StrictDecoder &) = delete;

    /// The text of the next piece; false once a fault has been seen.
    bool decode(const char *data, qint64 size, QString &text);
    /// True for the UTF-8 codec, whose bytes check() can look at without decoding.
    bool isUtf8() const { return m_kind == Kind::Utf8; }
    /// For UTF-8 instead of decode(): checks the next piece by the same rules
    /// without making its text (the bytes are then the text's UTF-8 as they stand).
    bool check(const char *data, qint64 size);
    /// Ends the data; false when it ended inside a character or a fault was seen.
    bool finish();
    bool failed() const { return m_fault != Fault::None; }
    Fault fault() const { return m_fault; }
    /// The fault in the user's words, naming the codec; empty when there is none.
    QString faultText() const;

private:
    enum class Kind { Utf8, Utf16, Utf32, Other };

    void checkOther(const char *data, qint64 size, const QString &text);
    void setFault(Fault fault);

    void checkUtf16(const QString &text);

    QTextCodec *m_codec;
    QTextCodec::ConverterState m_state;
    bool m_highAtEnd = false; // the previous piece's text ended inside a surrogate pair
    Kind m_kind = Kind::Other;
    Fault m_fault = Fault::None;

    // Replacement marks of the codec: U+FFFD and the SUB control that
    // single-byte converters put in for bytes they cannot map.
    struct Mark
    {
        QChar ch;
        QByteArray bytes; // empty when the codec cannot encode it
        qint64 inText = 0;
        qint64 inBytes = 0;
    };
    Mark m_marks[2];
    QByteArray m_tail; // end of the previous piece, for marks across pieces
    QByteArray m_carry; // a UTF-8 character begun at the end of the piece check() saw last
};
