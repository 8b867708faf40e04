#pragma once

#include "tools/text/encodinginfo.h"
#include "tools/text/encodinglookahead.h"
#include "tools/text/strictdecoder.h"
#include "tools/text/textencoding.h"
#include "tools/text/textoutput.h"

#include <QFile>
#include <QString>

#include <memory>

/// The text join's files: the joined file being written and the source
/// being read. Each operation that can fail leaves its reason in errorString().
class TextJoinIo
{
public:
    /// Pieces read from a source at a time (bytes, so at most as many characters).
    static constexpr qint64 PieceBytes = 0xA00000;

    TextJoinIo();
    ~TextJoinIo();
    TextJoinIo(const TextJoinIo &) = delete;
    TextJoinIo &operator=(const TextJoinIo &) = delete;

    /// Starts the joined file, an output of the job's output path. 0, or -1.
    qint32 openOutput(OutputPath &output, const QString &path, const QString &codecName);
    /// The sources that will be opened, in order: once one of them needs
    /// uchardet, the character sets of the next are detected ahead while the
    /// ones before them are copied.
    void expectInputs(const QStringList &paths);
    /// Opens a source and detects its character set from a sample. 0, or -1.
    qint32 openInput(const QString &path);
    /// Copies the rest of the source; what was copied (characters, or bytes
    /// of a UTF-8 source, which is copied as it stands once checked), or -1
    /// when the source cannot be read or decoded whole, or the output cannot
    /// be written.
    qint64 copyAll();
    /// The text's length, or -1 when it cannot be written.
    qint64 writeText(const QString &text);
    qint32 closeInput();
    /// Puts the joined file in place. 0, or -1 (the target is then untouched).
    qint32 closeOutput();
    /// Drops the joined file unwritten.
    void discardOutput();

    QString errorString() const { return m_error; }
    const EncodingInfo &encoding() const { return m_encoding; }

private:
    qint32 fail(const QString &message);

    TextOutput m_output;
    QString m_outputPath;
    bool m_outputIsUtf8 = false;
    QByteArray m_piece; // kept from piece to piece and source to source
    QByteArray m_sample; // the start of the current source, read for detection
    QString m_text;
    QFile m_input;
    std::unique_ptr<StrictDecoder> m_decoder;
    EncodingInfo m_encoding;
    TextEncoding m_textEncoding;
    QString m_error;
    QStringList m_expected; // the sources, in the order they are to be opened
    std::unique_ptr<EncodingLookahead> m_lookahead; // last: gone first, while the rest still stands
};
