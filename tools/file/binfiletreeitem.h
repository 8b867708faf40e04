#pragma once

#include "ui/filetreeitem.h"

#include <memory>

class FileEntireInfo;
class FilePartInfo;

/// A row of the join list: one part of a part set and the set's whole-file
/// record. The join job reads the part's folder and name from its thread, so
/// the records must not change or go away while a job holds the row.
class BinFileTreeItem : public FileTreeItem
{
public:
    explicit BinFileTreeItem(QTreeWidget *view = nullptr);
    /// Deletes the part record and the whole-file record where it owns them.
    ~BinFileTreeItem() override;

    bool ownsPart = true;
    FilePartInfo *part = nullptr;
    bool ownsEntire = true;
    FileEntireInfo *entire = nullptr;
    /// A share in the set that part and entire point into, for rows that do
    /// not own their records: the set lives as long as any of its rows.
    std::shared_ptr<FileEntireInfo> entireHold;
};
