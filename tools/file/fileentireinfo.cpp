/*
 * Holds one whole file and the ordered parts it owns, built three ways: planned from a source and
 * a part count or size, expanded from one parsed part-file name, or appended from plain files.
 * Planning runs takeSource, checks the count, then appendPlannedParts gives each part its bytes
 * and offset. The refresh methods only read existence and sizes from disk, replacing planned
 * sizes.
 */
#include "tools/file/fileentireinfo.h"

#include "tools/file/partnames.h"
#include "util/pathutil.h"

FileEntireInfo::FileEntireInfo(const FileEntireInfo &other)
    : FileItemInfo(other)
    , name(other.name)
    , dir(other.dir)
    , size(other.size)
    , partCount(other.partCount)
    , partSize(other.partSize)
{
    // Each part is copied into a new object, so the copy and the source never share a part.
    parts.reserve(other.parts.size());
    for (const auto &p : other.parts)
        parts.push_back(std::make_unique<FilePartInfo>(*p));
}

FileEntireInfo::~FileEntireInfo() = default;

void FileEntireInfo::clear()
{
    fileInfo = QFileInfo();
    name.clear();
    dir.clear();
    size = 0;
    partCount = 0;
    partSize = 0;
    parts.clear();
}

void FileEntireInfo::takeSource(const QString &sourcePath, qint64 knownSize)
{
    fileInfo.setFile(sourcePath);
    name = nativeSeparators(nativeFileNameOf(sourcePath));
    dir = nativeSeparators(fileInfo.absolutePath());
    // A non-negative knownSize wins even over the file on disk; otherwise a missing source counts
    // as 0 bytes.
    size = knownSize >= 0 ? knownSize : fileInfo.exists() ? fileInfo.size() : 0;
}

void FileEntireInfo::appendPlannedParts(const QString &partDir)
{
    parts.reserve(parts.size() + size_t(partCount));
    qint64 left = size;
    for (qint32 i = 1; i <= partCount; ++i) {
        auto part = std::make_unique<FilePartInfo>();
        part->entireName = name;
        part->entireDir = dir;
        part->entireSize = size;
        part->count = partCount;
        part->index = i;
        part->makePartName();
        part->partDir = partDir;
        // With size 25, partSize 10 and 4 parts, left runs 25, 15, 5, 0, giving sizes 10, 10, 5, 0
        // and offsets 0, 10, 20, 25; the fourth is clamped to 0 instead of going negative.
        part->size = qMax<qint64>(0, qMin(partSize, left));
        // Parts past the end of the data hold nothing; they point at the end.
        part->offset = qMin(qint64(i - 1) * qMax<qint64>(partSize, 0), size);
        left -= part->size;
        parts.push_back(std::move(part));
    }
}

qint32 FileEntireInfo::planByPartCount(const QString &sourcePath, const QString &partDir, qint32 n,
                                       qint64 knownSize)
{
    // The source is taken before n is checked, so a refused plan still updates name, dir, size and
    // fileInfo, though no part is added.
    takeSource(sourcePath, knownSize);
    if (n < 1 || n > MaxPartCount)
        return -1;
    partCount = n;
    partSize = ::partCount(size, n);
    appendPlannedParts(partDir);
    return 0;
}

qint32 FileEntireInfo::planByPartSize(const QString &sourcePath, const QString &partDir, qint64 partBytes,
                                      qint64 knownSize)
{
    takeSource(sourcePath, knownSize);
    const qint32 n = ::partCount(size, partBytes);
    if (n < 1 || n > MaxPartCount)
        return -1;
    partSize = partBytes;
    partCount = n;
    appendPlannedParts(partDir);
    return 0;
}

qint32 FileEntireInfo::planByPartSizeText(const QString &sourcePath, const QString &partDir,
                                          const QString &sizeText)
{
    return planByPartSize(sourcePath, partDir, parseSizeText(sizeText));
}

QString FileEntireInfo::entireFilePath() const
{
    return nativeJoinPath(dir, name);
}

qint32 FileEntireInfo::loadFromPartFiles(const QStringList &paths)
{
    FilePartInfo scratch;
    // Only the first path that parses is used; a failed parse leaves scratch as it was, so scratch
    // starts each try from its defaults.
    for (const QString &path : paths) {
        if (scratch.parsePartFileName(path) == 0)
            return expandPartSet(*this, scratch) == 0 ? 0 : -2;
    }
    return -1;
}

void FileEntireInfo::addPlainFiles(const QStringList &paths)
{
    for (const QString &path : paths) {
        auto part = std::make_unique<FilePartInfo>();
        part->partName = nativeFileNameOf(path);
        part->partDir = nativeDirOf(path);
        parts.push_back(std::move(part));
    }
    // Every part in the list, earlier ones included, gets the new total as count and its list
    // position as index.
    const qint32 n = qint32(parts.size());
    for (qint32 i = 0; i < n; ++i) {
        parts[size_t(i)]->count = n;
        parts[size_t(i)]->index = i + 1;
    }
    partCount = n;
}

qint32 FileEntireInfo::refreshEntireFile()
{
    fileInfo.setFile(entireFilePath());
    const bool exists = fileInfo.exists();
    size = exists ? fileInfo.size() : 0;
    return exists ? 0 : -1;
}

qint32 FileEntireInfo::refreshParts()
{
    qint32 result = 0;
    // Every part is visited even after a missing one, so all sizes are current.
    for (const auto &part : parts) {
        part->fileInfo.setFile(part->partFilePath());
        const bool exists = part->fileInfo.exists();
        part->size = exists ? part->fileInfo.size() : 0;
        if (!exists)
            result = -1;
    }
    return result;
}

void FileEntireInfo::setEntireFilePath(const QString &path)
{
    dir = nativeSeparators(nativeDirOf(path));
    name = nativeSeparators(nativeFileNameOf(path));
    // Only the whole-file fields of the parts change; partName is not rebuilt, so parts still name
    // their existing files.
    for (const auto &part : parts) {
        part->entireDir = dir;
        part->entireName = name;
    }
}

qint32 expandPartSet(FileEntireInfo &entire, const FilePartInfo &parsed)
{
    // A name can ask for any count; a set beyond the bound is refused whole.
    if (parsed.count > MaxPartCount)
        return -1;
    // These fields change before the count is checked against zero, so a count of 0 still renames
    // the set but adds no parts.
    entire.name = parsed.entireName;
    entire.dir = parsed.entireDir;
    entire.partCount = parsed.count;
    if (parsed.count <= 0)
        return 0;
    entire.parts.reserve(entire.parts.size() + size_t(parsed.count));
    for (qint32 i = 1; i <= parsed.count; ++i) {
        // Each part starts as a copy of the parsed record, so all share its folders, whole name
        // and count; only index and partName differ.
        auto part = std::make_unique<FilePartInfo>(parsed);
        part->index = i;
        part->makePartName();
        part->fromPartName = true;
        entire.parts.push_back(std::move(part));
    }
    return 0;
}
