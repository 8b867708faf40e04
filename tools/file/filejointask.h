#pragma once

#include "task/filetask.h"
#include "tools/file/bytecopier.h"

class FilePartInfo;
class QTreeWidgetItem;

/// The byte-level join: the files of its rows (BinFileTreeItem), in list
/// order, into one file. The joined file is written under a temporary name
/// and renamed into place only when every row went in whole, so a failure or
/// a stop leaves no joined file and an existing one as it was.
///
/// Before anything is written the rows are checked: every file must exist,
/// none may be the joined file itself, and the parts of a set read from a
/// part-file name must all be there with sizes a split can have made. Each
/// row found wanting gets its 10012 with the failure.
///
/// Outcomes: 0; 1 stopped; -1 no rows; -2 no folder or it cannot be made;
/// -3 the joined file cannot be created or saved; -4 a row's file cannot be
/// read; -5 the joined file took fewer bytes than given; -6 a row's file
/// changed size while it was copied; -7 a row's file is the joined file;
/// -8 a file or part is missing; -9 a part's size does not fit its set.
class FileJoinTask : public FileTask
{
    Q_OBJECT

public:
    explicit FileJoinTask(QObject *parent = nullptr);
    ~FileJoinTask() override;

    /// The job's own copy of the joined file's folder and name.
    void setJoinedFile(const QString &dir, const QString &name);

    void run() override;

protected:
    virtual void doWork();

private:
    bool checkRows();
    void rejectRow(QTreeWidgetItem *row, qint32 code, const QString &text, const QString &fileName);
    void appendPart(const FilePartInfo &part, int out, qint64 *outOffset);
    void fail(qint32 code, const QString &text);

    QString m_dir;
    QString m_name;
    ByteCopier m_copier;
    qint32 m_rejectCode = 0;
    QString m_rejectMessage;
    qint64 m_expectedSize = 0; // the rows' files together, as checked
};
