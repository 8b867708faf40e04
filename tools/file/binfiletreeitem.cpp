/*
 * Frees a join-list row's part and whole-file records, each only where owned.
 */
#include "tools/file/binfiletreeitem.h"

#include "tools/file/fileentireinfo.h"

BinFileTreeItem::BinFileTreeItem(QTreeWidget *view)
    : FileTreeItem(view)
{
}

BinFileTreeItem::~BinFileTreeItem()
{
    if (ownsPart && part)
        delete part;
    if (ownsEntire && entire)
        delete entire;
}
