#pragma once

#include <QTreeWidgetItem>

/// A row of a tool's file list: a file's path, its size and a status.
/// The path is fixed before the row joins a list; jobs read it from their
/// own thread.
class FileTreeItem : public QTreeWidgetItem
{
public:
    explicit FileTreeItem(QTreeWidget *view = nullptr);
    ~FileTreeItem() override;

    /// Absolute path in native form; column 1 the size now (0 when missing).
    void setFile(const QString &path);
    const QString &file() const { return m_file; }

private:
    QString m_file;
};

/// The path a job reads from one of its rows: the file of a FileTreeItem,
/// else the row's first column.
QString rowFilePath(const QTreeWidgetItem *row);
