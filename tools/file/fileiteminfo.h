#pragma once

#include <QFileInfo>

/// Base of the part-set records: what the file system says about the file
/// a record stands for (whether it exists, its size).
class FileItemInfo
{
public:
    FileItemInfo() = default;
    FileItemInfo(const FileItemInfo &) = default;
    FileItemInfo &operator=(const FileItemInfo &) = default;
    virtual ~FileItemInfo();

    QFileInfo fileInfo;
};
