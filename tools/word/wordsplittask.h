#pragma once

#include "config/cfgwordsplit.h"
#include "task/filetask.h"
#include "office/wordcompatoptions.h"
#include "office/wordsymbolsigns.h"
#include "office/wordpagemodel.h"
#include "util/pagesplitplan.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

/// The Word split: each document of "splitFiles" gives parts in the output
/// folder, by runs of N pages, N interleaved parts or the pages of a page
/// list, named "%1.%2-%3-%4.%5" (base name, part number, first and last
/// page, suffix). A part is a copy of the source in a private folder beside
/// its name (the job's output path), which the office cuts down to its pages
/// and saves there; the source itself is only opened read-only, to count its
/// pages and read the texts of the pages the parts hold. One office instance
/// serves a document and its parts (a new one when it was lost).
///
/// A saved part is opened again and checked against the plan: as many pages
/// as planned, each showing what the source's page at that place shows
/// (WordPage::differenceFrom). Where a table row ran over a cut and went
/// whole into the part where it begins, the part's body text must be the
/// source's between the moved cuts instead. Only a part that passes takes
/// its name, never over a file that is there; one that fails goes with its
/// folder and is reported failed with the reason. Part numbers follow the
/// plan, so a failed part leaves its number unused.
///
/// Outcomes travel as message steps ("分割文件成功。%1", "分割文件失败。%1",
/// "打开文件失败。%1", "没有设置好要提取的页。"). A row that could not be
/// opened or of which some part failed ends with result -1 and the first
/// such message; the end step carries the last row's outcome. A stop is
/// honoured between documents and between the parts of runs and
/// interleaved parts; a part that has begun is finished.
class WordWorker;

class WordSplitTask : public FileTask
{
    Q_OBJECT

public:
    explicit WordSplitTask(QObject *parent = nullptr);
    ~WordSplitTask() override;

    void work() override;

    /// Page count of the document, opened read-only; -1 when the office
    /// cannot be started or the document cannot be opened.
    static qint32 pageCountOf(const QString &path, const QString &password);
    /// Page indexes from 0 that a typed page list names in a document of n pages.
    static QList<qint32> parsePageList(const QString &text, qint32 n);

    CfgWordSplit cfg; // the form's options at Start

private:
    void splitEachN();
    void splitByGap();
    void splitSpecial();
    /// The parts that the way makes of the current document, one after the
    /// other; the page list's one part is made without looking at the stop flag.
    void splitWholePages(PageWay way, qint32 count);

    /// Opens the current document, counts its pages and plans the parts,
    /// reading the texts of the pages they hold; false
    /// (reported) when it cannot be read.
    bool readSource(WordWorker &worker, PageWay way, qint32 count, QList<PagePart> *parts);
    void makePart(WordWorker &worker, const PagePart &part);
    /// Why the saved part at path is not what the plan says; empty when it is.
    QString checkPart(WordWorker &worker, const QString &path, const PagePart &part);
    /// Sets on a .docx the office saved what its save leaves out of the
    /// source's (layout options, symbol characters), reading and writing
    /// the package once. False (error set) when it cannot.
    bool putBackWhatSavesLose(const QString &path, QString *error = nullptr) const;
    /// Why a part came out with more pages than planned, as the end of the
    /// reason; empty when it is not known.
    QString pageCountCause(const WordPageModel &model, qint32 pages, const PagePart &part) const;
    QString lostInsertedBlanks(const PagePart &part, qint32 pages) const;
    /// Whether the office, saving the whole document in its own format with
    /// nothing cut, already lays its pages out otherwise: then a part runs
    /// over or short of its pages whatever the cut does. The end of a
    /// reason naming the first page laid out otherwise, or empty; found
    /// once per document, with a copy in a private folder beside path.
    QString wholeSaveChange(WordWorker &worker, const QString &beside);
    QString password() const;
    bool stopped() const { return stopFlag.stopRequested(); }
    void report(const QString &text);
    void fail(const QString &text);

    QString m_path;       // the document being split
    qint32 m_pages = 0;   // its page count
    qint32 m_width = 1;   // digits of the page count
    QString m_unsteady;   // why its pages cannot be told apart; empty: they can
    bool m_wholeSaveKnown = false; // whether wholeSaveChange looked already
    QString m_wholeSaveChange;     // what it found
    WordCompatOptions m_compat;    // the source's layout options, set on each part
    WordSymbolSigns m_symbolSigns; // the source's symbol characters, put back in each part
    QString m_rowFailure; // the first failure of the current row
    /// What a part whose cut moved to the end of a table row must hold.
    struct MovedCuts
    {
        QString body;         // the source's body text between the cuts
        QStringList pages;    // the looks and headers of the source's pages
        QString labels;       // the list labels of its paragraphs
        WordPage held;        // the notes and drawn objects it must hold
        QString refusal;      // why such a part cannot be checked; empty: it can
        qint32 rowStart = 0;  // all of it inside a row begun before it: the
                              // page (from 1) where that row begins
        qint32 fewestPages = 0; // the pages the source shows that text on:
        qint32 mostPages = 0;   // a cut in mid-page may save one at each end
    };
    /// Reads, in the open source, what the part must hold when one of its
    /// cuts moves to the end of a table row; false when none does.
    bool readMovedCuts(WordPageModel &model, const PagePart &part, MovedCuts *moved);

    QHash<qint32, WordPage> m_sourcePages;  // the source's pages by index
    int m_sourceSymbols = -1; // signs of symbol fonts it shows none of
    QList<int> m_notesRunningOn; // pages (from 1) whose notes run on to the next
    bool m_sourceUnlabelled = false; // no page of its body shows a list label
    QHash<qint32, MovedCuts> m_movedCuts;   // by part number
    QList<PagePart> m_parts;                // the current document's plan
    QHash<qint32, QString> m_written;       // paths of its parts written, by number
    QSet<qint32> m_begun;                   // numbers of its parts begun, written or not
    /// Why a part whose pages all lie inside a row that begins on an
    /// earlier page is not written, naming where that row went.
    QString insideRowReason(qint32 rowStart) const;
};
