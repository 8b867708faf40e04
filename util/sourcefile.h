#pragma once

#include <QString>

/// A file a job reads, open for reading. Only a regular file is taken: a
/// folder, a pipe, a device or another special file is refused at once,
/// without blocking (a pipe with no writer would hold open() for ever, and
/// /proc files tell no true size).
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
    QString errorString() const { return m_error; }

    /// For readers that open the file by its path themselves: empty when
    /// path names a regular file, else why it cannot be a source (without
    /// the path).
    static QString problemWith(const QString &path);

private:
    int m_fd = -1;
    qint64 m_size = 0;
    QString m_error;
};
