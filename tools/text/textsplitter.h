#pragma once

#include "config/cfgtextsplit.h"
#include "task/outputguard.h"
#include "tools/text/encodinginfo.h"
#include "tools/text/textencoding.h"
#include "tools/text/textoutput.h"

#include <QByteArray>
#include <QFile>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <memory>

/// Splits one source text file into numbered part files, in one of five
/// ways, each part framed by the optional head and tail texts and encoded
/// in the source's own character set. Plain values in, files out; a failure
/// leaves a message and never a half-written part.
///
/// The whole source is held at once. Positions count the 16-bit units of
/// its text; a UTF-8 source split by number, size, lines or separator is
/// worked on in its own checked bytes, which give the same parts without
/// decoding and encoding it again.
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
    /// The way named by "SplitWay". 0, or -1 with a message.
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
    /// Asked before each part is created; none asks nothing.
    void setOutputGuard(OutputGuard *guard) { m_outputGuard = guard; }
    const EncodingInfo &encoding() const { return m_encoding; }
    /// Paths of the parts written so far, in order.
    const QStringList &partPaths() const { return m_partPaths; }

private:
    enum class Writer { Chars, Lines, String, Regex };

    qint32 fail(const QString &message);
    qint32 split(Writer writer);
    template<typename Span>
    qint32 runParts(const Span &span, Writer writer);
    bool openPart(qint32 n);
    bool writeHead();
    template<typename Span>
    qint32 writeChars(const Span &span, qint64 c, bool extend);
    template<typename Span>
    qint32 writeLines(const Span &span, qint32 m, bool merge);
    template<typename Span>
    qint32 writeUntilString(const Span &span, qint32 n, qint32 place);
    template<typename Span>
    qint32 writeUntilRegex(const Span &span, qint32 n, qint32 place);
    bool planRegex();
    bool checkEncodable(const QString &text, const QString &what);

    CfgTextSplit config;
    QFile sourceFile;
    EncodingInfo m_encoding;
    TextEncoding m_textEncoding;
    // The source's bytes after its byte-order mark: the file mapped into
    // memory, or read when it cannot be mapped.
    const char *m_bytes = nullptr;
    qint64 m_byteCount = 0;
    QByteArray m_readBytes;
    bool m_utf8Bytes = false; // the ways work on m_bytes, not on text
    QString text;
    qint32 pos = 0;
    qint32 textLength = 0;
    QString lastMatch;
    qint32 lastMatchLength = 0;
    QString partPath;
    std::unique_ptr<TextOutput> partFile;

    qint64 m_charsPerPart = 0;
    QRegularExpression m_regex;
    QString m_error;
    QStringList m_partPaths;
    OutputGuard *m_outputGuard = nullptr;
};
