#pragma once

#include <QString>

/// A file a job reads, open for reading. Only a regular file is taken: a
/// folder, a pipe, a device or another special file is refused at once,
/// without blocking (a pipe with no writer would hold open() for ever). A
/// regular file whose size reads 0 but that holds data (the files under
/// /proc) is read to its end when opened, and its bytes are what the
/// handle gives and size() tells.
class SourceFile
{
public:
    SourceFile() = default;
    ~SourceFile();
    SourceFile(const SourceFile &) = delete;
    SourceFile &operator=(const SourceFile &) = delete;

    /// False, with errorString(), when the path names no regular file or it
    /// cannot be opened.
    bool open(const QString &path);
    void close();
    int handle() const { return m_fd; }
    /// The size when it was opened.
    qint64 size() const { return m_size; }
    /// "path（why）".
    QString errorString() const { return m_error; }
    /// Why, without the path.
    QString reason() const { return m_reason; }

    /// For readers that open the file by its path themselves: empty when
    /// path names a regular file, else why it cannot be a source (without
    /// the path).
    static QString problemWith(const QString &path);

    /// The most that a file whose size reads 0 may hold: such a file is read
    /// whole into memory when it is opened.
    static constexpr qint64 MaxUnsizedBytes = qint64(64) << 20;

private:
    bool fail(const QString &path, const QString &reason);
    bool readUnsized(const QString &path);

    int m_fd = -1;
    qint64 m_size = 0;
    QString m_error;
    QString m_reason;
};
