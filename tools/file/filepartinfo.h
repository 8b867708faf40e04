#pragma once

#include "tools/file/fileiteminfo.h"

#include <QString>

/// One part of a byte-level part set: which whole file it belongs to, where
/// its part file lies and which bytes of the whole file it holds.
class FilePartInfo : public FileItemInfo
{
public:
    FilePartInfo() = default;
    FilePartInfo(const FilePartInfo &) = default;
    FilePartInfo &operator=(const FilePartInfo &) = default;
    ~FilePartInfo() override;

    /// partName from entireName, count and index ("data.zip.05-01.part").
    void makePartName();
    /// partDir and partName joined with "/".
    QString partFilePath() const;
    /// Reads a part file's name ("<whole>.<count>-<index>.<ext>", both
    /// numbers of one width, index not above count) into the fields:
    /// 0 when it is one, -1 when not (the fields are then untouched).
    qint32 parsePartFileName(const QString &path);

    QString entireName;     // file name of the whole file
    QString entireDir;      // folder of the whole file
    qint64 entireSize = 0;  // size of the whole file as planned
    QString partName;       // file name of the part file
    QString partDir;        // folder of the part file
    qint32 count = 0;       // parts in the set
    qint32 index = 0;       // position in the set, from 1
    qint64 size = 0;        // bytes the part holds (planned, or found on disk)
    qint64 offset = 0;      // where its bytes begin in the whole file (planned parts)
    /// Made from a part file's name: the join checks that its set is whole.
    bool fromPartName = false;
};
