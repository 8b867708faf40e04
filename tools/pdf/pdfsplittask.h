#pragma once

#include "config/cfgpdfsplit.h"
#include "task/filetask.h"
#include "util/pagesplitplan.h"

#include <QList>
#include <QStringList>

#include <functional>

class PdfSplitHandle;

/// The PDF split: each document of "splitFiles" is split by whole pages (runs
/// of pages, interleaved parts or a page list) into the output folder, and
/// every page of what that wrote, or of the document itself, may then be cut
/// into pieces. Parts are named "%1.%2-%3-%4.%5" (base name, part number,
/// first and last page, suffix).
///
/// Outcomes travel as message steps ("打开文件成功。%1", "保存文件失败。%1", …).
/// A row whose document did not open, whose page list names no page or of
/// which some file was not written ends with result -1 and the first such
/// message; the end step carries the last row's outcome. A stop is honoured
/// between documents and between the parts of runs, interleaved parts and cuts.
class PdfSplitTask : public FileTask
{
    Q_OBJECT

public:
    explicit PdfSplitTask(QObject *parent = nullptr);
    ~PdfSplitTask() override;

    void work() override;

    /// Page indexes from 0 that a typed page list names in a document of n pages.
    static QList<qint32> parsePageList(const QString &text, qint32 n);

    CfgPdfSplit cfg; // the form's options at Start

private:
    void splitEachPage();
    void splitGapPage();
    void extractSpecialPages();
    void splitInPage();
    /// The parts that the way makes of the current document, one after the
    /// other; the page list's one part is made without looking at the stop flag.
    void splitWholePages(PageWay way, qint32 count);

    /// Opens a document for a way; n its page count, width the digits of n.
    bool openDocument(PdfSplitHandle &handle, const QString &path, qint32 &n, qint32 &width);
    void savePart(PdfSplitHandle &handle, qint32 width, const PagePart &part);
    /// Writes out through write() unless the output guard refuses it, and
    /// reports the outcome with the reason of a failure; true when written.
    bool saveOutput(const QString &out, const QString &name, const std::function<qint32(const QString &)> &write);
    QString password() const;
    bool stopped() const { return stopFlag.stopRequested(); }
    void report(const QString &text);
    void fail(const QString &text);

    QString m_source;        // the current document
    QStringList m_produced;  // parts written for it, cut afterwards
    QString m_rowFailure;    // the first failure of the current row
};
