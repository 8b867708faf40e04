#pragma once

#include "config/cfgfilesplit.h"
#include "task/filetask.h"
#include "tools/file/bytecopier.h"
#include "tools/file/fileentireinfo.h"

/// The byte-level split: each row's file is cut into numbered part files in
/// the output folder, by a number of parts or a part size. Every part is
/// written under a temporary name and renamed into place when complete; a
/// stop is honoured between rows and between parts.
///
/// Row outcomes (10012): 0; -1 the options make no sense (size text, count,
/// way); -2 the output folder is missing from the options or cannot be
/// made; -3 the source cannot be opened or is no regular file; -4 a part
/// could not be written (the other parts still are, each under its own
/// number; the message names every such file and the reason); -5 a part file would replace a listed file or a
/// part this job already wrote (nothing of the row is written).
class FileSplitTask : public FileTask
{
    Q_OBJECT

public:
    explicit FileSplitTask(QObject *parent = nullptr);
    ~FileSplitTask() override;

    void run() override;

    CfgFileSplit cfg; // the form's options at Start

protected:
    /// Splits the file planned for the current row.
    virtual void doWork();

private:
    bool planRow();
    bool replanFor(qint64 size);
    /// Empty when the part stands in place, else why not.
    QString writePart(const FilePartInfo &part, int sourceFd);
    void fail(qint32 code, const QString &text);

    QString m_sourcePath;
    FileEntireInfo m_plan;
    qint64 m_partSize = 0; // by size: the size text read
    ByteCopier m_copier;
};
