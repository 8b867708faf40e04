#pragma once

#include "tools/file/fileiteminfo.h"
#include "tools/file/filepartinfo.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

/// A whole file and the ordered list of its parts, which it owns. The split
/// plans a source into one; the join form builds one from part-file names
/// or from any files. Plain data: it looks at the file system only for
/// whether files exist and their sizes. Not for two threads at once.
class FileEntireInfo : public FileItemInfo
{
public:
    FileEntireInfo() = default;
    /// A deep copy: the copy owns copies of the parts.
    FileEntireInfo(const FileEntireInfo &other);
    FileEntireInfo &operator=(const FileEntireInfo &) = delete;
    ~FileEntireInfo() override;

    /// Empties the record and deletes every part.
    void clear();
    /// Appends n parts of the source, the last ones shorter or empty when the
    /// bytes run out. 0, or -1 (nothing planned) when n is below 1 or above
    /// MaxPartCount.
    /// knownSize, when not negative, stands for the size on disk (a file
    /// whose size reads 0 but that was read whole).
    qint32 planByPartCount(const QString &sourcePath, const QString &partDir, qint32 n, qint64 knownSize = -1);
    /// Appends parts of partBytes each, the last one shorter. 0, or -1
    /// (nothing planned) when that takes more than MaxPartCount parts.
    qint32 planByPartSize(const QString &sourcePath, const QString &partDir, qint64 partBytes, qint64 knownSize = -1);
    /// planByPartSize with parseSizeText of the text.
    qint32 planByPartSizeText(const QString &sourcePath, const QString &partDir, const QString &sizeText);

    QString entireFilePath() const;
    /// Builds the whole set from the first path that is a part-file name:
    /// 0 built, -1 no such name, -2 its count is above MaxPartCount (nothing added).
    qint32 loadFromPartFiles(const QStringList &paths);
    /// Appends one part per file and numbers the whole list anew.
    void addPlainFiles(const QStringList &paths);
    /// 0 when the whole file exists, else -1; size is read (0 when missing).
    qint32 refreshEntireFile();
    /// 0 when every part file exists, else -1; sizes are read (0 when missing).
    qint32 refreshParts();
    /// Folder and name of the whole file, here and in every part.
    void setEntireFilePath(const QString &path);

    QString name;          // file name of the whole file
    QString dir;           // folder of the whole file
    qint64 size = 0;       // size of the whole file
    qint32 partCount = 0;
    qint64 partSize = 0;   // planned size of each part (0 unless planned)
    std::vector<std::unique_ptr<FilePartInfo>> parts;

private:
    void takeSource(const QString &sourcePath, qint64 knownSize);
    void appendPlannedParts(const QString &partDir);
};

/// Fills the set from a part record read from a name: every part from 1 to
/// its count, in the folder of that name. 0, or -1 (nothing changed) when
/// the count is above MaxPartCount.
qint32 expandPartSet(FileEntireInfo &entire, const FilePartInfo &parsed);
