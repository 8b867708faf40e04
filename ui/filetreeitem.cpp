/*
 * Rows of a tool's file list that keep the file's absolute native path apart from the row texts,
 * and the lookup a job uses to read any row's path.
 */
#include "ui/filetreeitem.h"

#include "util/pathutil.h"

#include <QBrush>
#include <QFileInfo>

FileTreeItem::FileTreeItem(QTreeWidget *view)
    : QTreeWidgetItem(view)
{
}

FileTreeItem::~FileTreeItem() = default;

void FileTreeItem::setFile(const QString &path)
{
    const QFileInfo info(path);
    m_file = nativeSeparators(info.absoluteFilePath());
    setText(0, m_file);
    setText(1, QString::number(info.exists() ? info.size() : 0));
    // Column 2, the status, is emptied and its colour set to black for the new file.
    setText(2, QString());
    setForeground(2, QBrush(Qt::black));
}

QString rowFilePath(const QTreeWidgetItem *row)
{
    if (!row)
        return QString();
    if (const auto *item = dynamic_cast<const FileTreeItem *>(row))
        return item->file();
    return row->text(0);
}
