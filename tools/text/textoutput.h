#pragma once

#include "util/outputfile.h"

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <QTextCodec>

#include <memory>

class OutputPath;

/// One text file being written: encoded with a codec, into an output of the
/// job's output path that takes the target's name only when commit()
/// succeeds. Dropped without a commit, it leaves the target as it was.
class TextOutput
{
public:
    TextOutput();
    ~TextOutput();
    TextOutput(const TextOutput &) = delete;
    TextOutput &operator=(const TextOutput &) = delete;

    /// False when the output path refuses path or the file cannot be
    /// created; a byte-order mark of the codec goes first when asked for.
    bool open(OutputPath &output, const QString &path, QTextCodec *codec, bool byteOrderMark = false);
    bool isOpen() const { return m_output.isOpen(); }
    /// False on a failed write, and for text holding half of a surrogate
    /// pair, which no Unicode encoding can hold.
    bool write(QStringView text);
    /// Bytes already in the file's encoding, written as they are.
    bool writeRaw(const char *data, qint64 size);
    /// size bytes of the file open at fd, from offset on, written as they
    /// are; the kernel copies them when it can.
    bool copyRange(int fd, qint64 offset, qint64 size);
    /// Puts the file in place; false (and the target untouched) after any failed write.
    bool commit();
    /// Drops the file unwritten; the target stays as it was.
    void discard();
    QString errorString() const;

private:
    enum class Utf32 { No, LittleEndian, BigEndian };

    bool flush();
    bool failWrite(int error);
    bool writeUtf32(QStringView text);

    OutputFile m_output;
    QByteArray m_buffer; // bytes not yet handed to the file
    std::unique_ptr<QTextEncoder> m_encoder;
    Utf32 m_utf32 = Utf32::No;
    QString m_error;
    bool m_failed = false;
};
