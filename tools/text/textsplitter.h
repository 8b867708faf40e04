#pragma once

#include "config/cfgtextsplit.h"
#include "task/stopflag.h"
#include "task/outputpath.h"
#include "tools/text/encodinginfo.h"
#include "tools/text/textencoding.h"
#include "tools/text/textoutput.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QVector>

#include <memory>

class PartPrewriter;
class TextRegex;

/// Splits one source text file into numbered part files, in one of five
/// ways, each part framed by the optional head and tail texts and encoded
/// in the source's own character set. Plain values in, files out; a failure
/// leaves a message and never a half-written part.
///
/// Counts of characters count the 16-bit units of its text. A UTF-8 source
/// is cut in its own checked bytes, which give the same parts without
/// decoding and encoding it again, and its pieces are copied from the source
/// file as they stand. Outside a split at a regular expression (whose
/// engine wants all the text at once), such a source is read slice by slice:
/// once to check it, once to plan the cuts, so memory stays a few slices.
/// Any other source is held whole, decoded, and its pieces encoded again. Every part is planned before the
/// first is committed, so a split that would make too many parts, or that
/// the regular expression cannot finish, leaves nothing. Pieces copied from
/// the source are written into their temporaries on a second thread while
/// the rest is still being cut.
class TextSplitter
{
public:
    /// The largest source read whole: its text must fit in one string.
    static constexpr qint64 MaxSourceBytes = qint64(1000) << 20;

    explicit TextSplitter(const CfgTextSplit &config);
    ~TextSplitter();
    TextSplitter(const TextSplitter &) = delete;
    TextSplitter &operator=(const TextSplitter &) = delete;

    /// Refuses options that would write nothing sensible or never end
    /// (checked before anything is read or written). 0, or -1 with a message.
    qint32 checkOptions();
    /// Output folder, read, detect, decode. 0 ready; 1 nothing to split (an
    /// empty source); -1 failed, with a message.
    qint32 load();
    /// Looked at before each part: a stop leaves the parts written so far.
    void setStopFlag(const StopFlag &stopFlag) { m_stopFlag = stopFlag; }
    /// The way named by "SplitWay". 0; 1 stopped before the last part (the
    /// message says which parts were written); or -1 with a message (a part
    /// that could not be written leaves its number unused and the others are
    /// still written; the message names every such part).
    qint32 split();
    qint32 splitByPartCount();
    qint32 splitBySize();
    qint32 splitByLines();
    qint32 splitByString();
    qint32 splitByRegex();
    void closeSource();

    /// Index of the last character of the first line end at or after start
    /// (the LF of a CR LF pair), or -1.
    static qint32 findLineEnd(const QString &text, qint32 start);

    QString errorString() const { return m_error; }
    /// The job's output path, which writes every part; without one the
    /// splitter has its own, which asks no guard.
    void setOutputPath(OutputPath *output) { m_output = output ? output : &m_ownOutput; }
    const EncodingInfo &encoding() const { return m_encoding; }
    /// Paths of the parts written so far, in order.
    const QStringList &partPaths() const { return m_partPaths; }

private:
    enum class Writer { Chars, Lines, String, Regex };
    // The piece of part n: units from begin to end of the source.
    struct Cut
    {
        qint32 begin;
        qint32 end;
    };

    qint32 fail(const QString &message);
    qint32 split(Writer writer);
    qint32 planAndWrite(Writer writer);
    template<typename Span>
    qint32 planParts(const Span &span, Writer writer);
    template<typename Span>
    qint32 writeParts(const Span &span);
    /// Empty when part n is open for writing, else "path（why）".
    QString openPart(qint32 n);
    /// Head text, the piece, tail text; the piece from sourceFd when that is open.
    bool writePiece(TextOutput &out, Cut cut, int sourceFd);
    /// The source file when the pieces are copied from it as they stand, else -1.
    int pieceSource() const;
    /// Hands part n, just cut, to the prewriter when it has room.
    void prewrite(qint32 n, Cut cut);
    QString stoppedText(qint32 planned) const;
    template<typename Span>
    bool cutChars(const Span &span, qint64 c, bool extend, Cut &cut);
    template<typename Span>
    bool cutLines(const Span &span, qint32 m, bool merge, Cut &cut);
    template<typename Span>
    bool cutUntilString(const Span &span, qint32 n, qint32 place, Cut &cut);
    template<typename Span>
    bool cutUntilRegex(const Span &span, qint32 n, qint32 place, Cut &cut);
    bool checkEncodable(const QString &text, const QString &what);
    qint32 loadWhole(qint64 size);
    qint32 checkSlices(qint64 size, bool &notUtf8);
    qint32 streamed(qint64 size, qint64 utf16Units);

    CfgTextSplit config;
    QFile sourceFile;
    EncodingInfo m_encoding;
    TextEncoding m_textEncoding;
    // The source's bytes after its byte-order mark: the file mapped into
    // memory, or read when it cannot be mapped.
    const char *m_bytes = nullptr;
    qint64 m_byteCount = 0;
    qint64 m_bytesOffset = 0; // where m_bytes begin in the source file
    bool m_mapped = false;
    QByteArray m_readBytes;
    bool m_utf8Bytes = false; // the ways work on m_bytes, not on text
    bool m_streamed = false; // UTF-8 read slice by slice, m_bytes none
    qint64 m_utf16Units = 0; // of a streamed source
    bool m_checked = false; // a streamed source checked before its cuts are planned
    QString text;
    qint32 pos = 0;
    qint32 textLength = 0;
    qint32 lastMatchLength = 0;
    QString partPath;
    std::unique_ptr<TextOutput> partFile;

    qint64 m_charsPerPart = 0;
    std::unique_ptr<TextRegex> m_regex;
    QVector<Cut> m_cuts;
    std::unique_ptr<PartPrewriter> m_prewriter; // while a split copies from the source
    StopFlag m_stopFlag;
    QString m_error;
    QStringList m_partPaths;
    OutputPath m_ownOutput;
    OutputPath *m_output = &m_ownOutput;
};
