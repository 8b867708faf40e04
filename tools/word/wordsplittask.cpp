#include "tools/word/wordsplittask.h"

#include "office/comapartmentguard.h"
#include "office/ooxmlpackage.h"
#include "office/wordrange.h"
#include "tools/word/wordworker.h"
#include "util/pagelist.h"
#include "util/sourcefile.h"

#include <QFileInfo>
#include <QPair>
#include <QRegularExpression>

#include <algorithm>

WordSplitTask::WordSplitTask(QObject *parent)
    : FileTask(parent)
{
}

WordSplitTask::~WordSplitTask() = default;

QList<qint32> WordSplitTask::parsePageList(const QString &text, qint32 n)
{
    return ::parsePageList(text, n);
}

qint32 WordSplitTask::pageCountOf(const QString &path, const QString &password)
{
    WordWorker worker;
    if (worker.open(path, password, true) != 0) {
        worker.quit();
        return -1;
    }
    const qint32 n = worker.pageCount();
    worker.quit();
    return n;
}

QString WordSplitTask::password() const
{
    return cfg.FileHasPassword ? cfg.FilePassword : QString();
}

void WordSplitTask::report(const QString &text)
{
    message = text;
    stepMessage();
}

void WordSplitTask::fail(const QString &text)
{
    if (m_rowFailure.isEmpty())
        m_rowFailure = text;
    report(text);
}

void WordSplitTask::work()
{
    ComApartmentGuard apartment;
    outputGuard = OutputGuard(cfg.splitFiles);
    const qint32 failed = forEachListedFile(cfg.splitFiles, [this](const QString &path, QTreeWidgetItem *) {
        m_path = path;
        m_rowFailure.clear();
        if (cfg.WholePage) {
            if (cfg.EachPage)
                splitEachN();
            else if (cfg.GapPage)
                splitByGap();
            else if (cfg.SpecialPage)
                splitSpecial();
        }
        if (!m_rowFailure.isEmpty()) {
            resultCode = -1;
            message = m_rowFailure;
        }
    });
    endAfterRows(failed);
}

void WordSplitTask::splitEachN()
{
    splitWholePages(PageWay::Runs, cfg.EachCount);
}

void WordSplitTask::splitByGap()
{
    splitWholePages(PageWay::Interleaved, cfg.GapCount);
}

void WordSplitTask::splitSpecial()
{
    splitWholePages(PageWay::PageList, 1);
}

namespace {

QString withReason(const QString &path, const QString &reason)
{
    return reason.isEmpty() ? path : QStringLiteral("%1（%2）").arg(path, reason);
}

} // namespace

namespace {

// A page by its look and the headers and footers of its page style.
QString pageFrame(const WordPage &page)
{
    QStringList furniture;
    for (const QString &f : page.furniture)
        furniture << WordPage::comparable(f);
    furniture.sort();
    return WordPage::comparable(page.look) + QLatin1Char('|') + furniture.join(QLatin1Char('|'));
}

// Text that runs over pages, by its visible characters (table cells run
// on; page-number fields aside).
QString digitsAside(const QString &text)
{
    static const QRegularExpression digitsAndCells(QStringLiteral("[\\d|]+"));
    return WordPage::comparable(text).remove(digitsAndCells);
}

// Whether a part's page shows a frame of the source's pages. Where a part
// begins inside a run of a page style with first-page headers, the cut
// shares them with the run's other pages, and a variant that shows
// nothing may be gone from the part's style: the page then shows a header
// and footer that a source page of its look shows. A variant that shows
// nothing and is new to the part still differs.
bool frameOfSource(const WordPage &page, const QStringList &sourceFrames, const QList<WordPage> &sourcePages)
{
    const QString frame = pageFrame(page);
    if (sourceFrames.contains(frame))
        return true;
    const auto showsNothing = [](const QString &piece) {
        return piece == QLatin1String("Header:") || piece == QLatin1String("Footer:");
    };
    const QStringList pieces = frame.split(QLatin1Char('|'));
    if (std::any_of(pieces.begin(), pieces.end(), showsNothing))
        return false;
    const bool variantGone = std::any_of(sourceFrames.begin(), sourceFrames.end(), [&](const QString &source) {
        QStringList shown = source.split(QLatin1Char('|'));
        shown.erase(std::remove_if(shown.begin(), shown.end(), showsNothing), shown.end());
        return shown == pieces;
    });
    return variantGone && std::any_of(sourcePages.begin(), sourcePages.end(), [&](const WordPage &source) {
        return WordPage::comparable(source.look) == WordPage::comparable(page.look) && digitsAside(source.header) == digitsAside(page.header)
            && digitsAside(source.footer) == digitsAside(page.footer);
    });
}

} // namespace

bool WordSplitTask::readMovedCuts(WordPageModel &model, const PagePart &part, MovedCuts *moved)
{
    // The runs of consecutive pages the part keeps; a cut after a run moves
    // when the next page begins inside a row, one before it likewise.
    QList<QPair<qint32, qint32>> runs; // first and last page, from 1
    for (const qint32 index : part.pages) {
        if (!runs.isEmpty() && runs.last().second == index)
            runs.last().second = index + 1;
        else
            runs.append({index + 1, index + 1});
    }
    bool anyMoved = false;
    QList<qint32> nearby;
    QList<QPair<bool, bool>> moves; // of each run's start and end
    for (const auto &run : runs) {
        const bool startMoves = run.first > 1 && model.beginsInsideRow(run.first);
        const bool endMoves = run.second < m_pages && model.beginsInsideRow(run.second + 1);
        moves.append({startMoves, endMoves});
        anyMoved = anyMoved || startMoves || endMoves;
        for (qint32 p = run.first; p <= run.second; ++p)
            nearby << p;
        if (endMoves)
            nearby << run.second + 1;
    }
    if (!anyMoved)
        return false;
    for (int i = 0; i < runs.size(); ++i) {
        const auto &run = runs.at(i);
        bool ok = false;
        bool labelsOk = false;
        const WordPosition from = model.cutPlace(run.first);
        const WordPosition to = run.second < m_pages ? model.cutPlace(run.second + 1) : WordPosition();
        // The text runs from the page its start lies on to the page before
        // the next row's, or that row's own page when it begins in mid-page.
        const bool startMoves = moves.at(i).first;
        const bool endMoves = moves.at(i).second;
        const int first = startMoves ? model.pageOf(from) : run.first;
        const int last = endMoves ? model.pageOf(to) : run.second;
        if (first <= 0 || last <= 0 || last < first)
            moved->refusal = QStringLiteral("无法读取表格跨页处的内容");
        moved->mostPages += last - first + 1;
        moved->fewestPages += last - first + 1 - (startMoves ? 1 : 0) - (endMoves ? 1 : 0);
        moved->body += model.textBetweenCuts(from, to, &ok);
        // A page that begins inside a row has no labels of its own to add
        // up: the paragraphs between the cuts are read instead.
        moved->labels += model.labelsBetweenCuts(from, to, &labelsOk);
        if (!ok || !labelsOk)
            moved->refusal = QStringLiteral("无法读取表格跨页处的内容");
        // Below heading rows repeated on every page the part's pages would
        // break otherwise than the source's, each under its own heading:
        // the text running on as the source's does not show them right.
        if (startMoves && !m_sourcePages.value(run.first - 1).headingLines.isEmpty()
            && moved->refusal.isEmpty())
            moved->refusal = QStringLiteral("分割处有表格行跨页，且此表格在每页重复标题行，无法在此分割");
    }
    // Runs of pages follow on in the part, the last page of one shared
    // with the first of the next.
    moved->fewestPages = std::max<qint32>(1, moved->fewestPages - (runs.size() - 1));
    if (WordPage::comparable(moved->body).isEmpty()) {
        // The row begins on the last page before whose cut the text is not
        // this same empty span.
        const qint32 first = runs.first().first;
        moved->rowStart = first - 1;
        const WordPosition end = model.cutPlace(first);
        while (moved->rowStart > 1) {
            bool ok = false;
            const QString between = model.textBetweenCuts(model.cutPlace(moved->rowStart), end, &ok);
            if (!ok || !WordPage::comparable(between).isEmpty())
                break;
            --moved->rowStart;
        }
        moved->refusal = insideRowReason(moved->rowStart);
    }
    // Notes and drawn objects go with the row they stand in, wherever the
    // layout of the part puts them.
    QList<int> kept;
    for (const qint32 index : part.pages)
        kept << index + 1;
    bool ok = false;
    moved->held = model.heldByRows(kept, &ok);
    if (!ok && moved->refusal.isEmpty())
        moved->refusal = QStringLiteral("无法读取表格跨页处的脚注或图形");
    for (const qint32 p : nearby) {
        const WordPage page = m_sourcePages.contains(p - 1) ? m_sourcePages.value(p - 1) : model.page(p, &ok);
        moved->pages << pageFrame(page);
    }
    return true;
}

QString WordSplitTask::insideRowReason(qint32 rowStart) const
{
    const QString inside = QStringLiteral("所含的页都在从第%1页开始的一个表格行之内，").arg(rowStart);
    for (const PagePart &other : m_parts) {
        if (!other.pages.contains(rowStart - 1))
            continue;
        if (m_written.contains(other.number))
            return inside + QStringLiteral("此行已整行写入%1，此部分无内容可写").arg(m_written.value(other.number));
        // That part failed: the row, and with it these pages, is in no file.
        if (m_begun.contains(other.number))
            return inside + QStringLiteral("此行整行归入含第%1页的部分，而那一部分未能写成").arg(rowStart);
        return inside + QStringLiteral("此行整行归入含第%1页的部分").arg(rowStart);
    }
    return inside + QStringLiteral("此行整行归入第%1页，请把第%1页一并提取").arg(rowStart);
}

bool WordSplitTask::readSource(WordWorker &worker, PageWay way, qint32 count, QList<PagePart> *parts)
{
    m_sourcePages.clear();
    m_movedCuts.clear();
    m_parts.clear();
    m_written.clear();
    m_begun.clear();
    // The office opens by path: a pipe or a device would hold it.
    const QString notAFile = QFileInfo::exists(m_path) ? SourceFile::problemWith(m_path) : QString();
    if (!notAFile.isEmpty()) {
        fail(QStringLiteral("打开文件失败。%1").arg(withReason(m_path, notAFile)));
        return false;
    }
    m_pages = worker.open(m_path, password(), true) == 0 ? worker.pageCount() : -1;
    // What the office's save of a .docx loses, read from the source's
    // package once; another format has none to lose.
    OoxmlPackage package;
    const bool isPackage = m_pages >= 1 && package.read(m_path);
    m_compat = isPackage ? WordCompatOptions::of(package) : WordCompatOptions();
    if (m_pages < 1) {
        // An office that dies on a file is named as such; the worker's end
        // reaps it, so nothing of it stays behind.
        const bool died = !worker.application.isNull() && !worker.application.isAlive();
        const QString reason = died ? QStringLiteral("办公软件读取此文件时意外退出：") + worker.lastError() : worker.lastError();
        fail(QStringLiteral("打开文件失败。%1").arg(withReason(m_path, reason)));
        return false;
    }
    m_width = pageNumberWidth(m_pages);
    *parts = planPageParts(way, m_pages, count, cfg.SpecialStr);
    m_parts = *parts;
    WordPageModel model = worker.pageModel();
    m_sourceSymbols = model.unshownSymbols();
    // Every sign the source holds shows: each of a part's comes from one.
    m_symbolSigns = isPackage && m_sourceSymbols == 0 ? WordSymbolSigns::of(package) : WordSymbolSigns();
    m_notesRunningOn = model.pagesWithNotesRunningOn();
    for (const PagePart &part : *parts) {
        for (const qint32 index : part.pages) {
            if (m_sourcePages.contains(index))
                continue;
            bool ok = false;
            const WordPage page = model.page(index + 1, &ok);
            if (ok)
                m_sourcePages.insert(index, page);
        }
    }
    qInfo().noquote() << QStringLiteral("读取源文档各页。") << m_sourcePages.size();
    QSet<qint32> withoutLabels;
    for (auto it = m_sourcePages.cbegin(); it != m_sourcePages.cend(); ++it) {
        if (it->labelsWhole && it->labels.isEmpty())
            withoutLabels.insert(it.key() + 1);
    }
    worker.setPagesWithoutLabels(withoutLabels);
    // Every page read, and none showing a label in its body: a part's pages
    // need not be read for labels either.
    m_sourceUnlabelled = withoutLabels.size() == m_pages;
    for (const PagePart &part : *parts) {
        MovedCuts moved;
        if (readMovedCuts(model, part, &moved))
            m_movedCuts.insert(part.number, moved);
    }
    // The office builds the layout of a document it has just opened bit by
    // bit; laid out again at once, as its PDF export of a file may lay it
    // out, some documents break into another number of pages. Their page
    // numbers name no pages a part could keep to: every part fails.
    m_unsteady.clear();
    m_wholeSaveKnown = false;
    m_wholeSaveChange.clear();
    qInfo().noquote() << QStringLiteral("重新排版。");
    const qint32 afresh = worker.pageCountAfresh();
    if (afresh >= 1 && afresh != m_pages)
        m_unsteady = QStringLiteral("办公软件每次排版此文档得到的页数不同（%1页或%2页），无法确定各页的内容").arg(m_pages).arg(afresh);
    worker.closeDocument();
    return true;
}

void WordSplitTask::splitWholePages(PageWay way, qint32 count)
{
    // One instance for the document and all its parts: a part then costs a
    // load, the cut and a save, not a start of the office.
    WordWorker worker;
    QList<PagePart> parts;
    if (!readSource(worker, way, count, &parts))
        return;
    if (way == PageWay::PageList && parts.isEmpty()) {
        fail(QStringLiteral("没有设置好要提取的页。"));
        return;
    }
    for (const PagePart &part : parts) {
        if (way != PageWay::PageList && stopped())
            return;
        makePart(worker, part);
    }
}

void WordSplitTask::makePart(WordWorker &worker, const PagePart &part)
{
    m_begun.insert(part.number);
    const QString name = pagePartName(m_path, m_width, part.number, part.firstPage(), part.lastPage());
    const QString out = pagePartPath(cfg.SavePath, name);
    if (out.isEmpty()) {
        fail(QStringLiteral("分割文件失败。%1").arg(withReason(name, QStringLiteral("没有保存目录"))));
        return;
    }
    if (!m_unsteady.isEmpty()) {
        fail(QStringLiteral("分割文件失败。%1").arg(withReason(out, m_unsteady)));
        return;
    }
    // Its pages went whole with a row into the part where the row begins:
    // nothing is left to cut.
    const qint32 rowStart = m_movedCuts.value(part.number).rowStart;
    if (rowStart > 0) {
        fail(QStringLiteral("分割文件失败。%1").arg(withReason(out, insideRowReason(rowStart))));
        return;
    }
    // The part is cut and checked as a copy in a private folder beside its
    // name; only a checked part takes the name, and never over a file that
    // is there. A killed job leaves the folder, which the next job clears.
    OutputFolder staged = output.createFolder(out, ExistingFile::Keep);
    if (!staged.isOpen() || !staged.copyIn(m_path)) {
        fail(QStringLiteral("分割文件失败。%1").arg(staged.errorText()));
        return;
    }
    const QString copy = staged.filePath();

    QString reason;
    if (worker.reopen(copy, password()) != 0)
        reason = QStringLiteral("无法打开副本：") + worker.lastError();
    else if (worker.keepPages(m_pages, part.pages) != 0)
        reason = QStringLiteral("无法删除其他页或保存：") + worker.cutFailure();
    worker.closeDocument();
    QString error;
    if (reason.isEmpty() && !putBackWhatSavesLose(copy, &error))
        reason = QStringLiteral("无法写回源文档的排版兼容选项或符号字体的字符：") + error;
    if (reason.isEmpty())
        reason = checkPart(worker, copy, part);
    if (!reason.isEmpty()) {
        // A part that is not what its name says goes with its folder.
        fail(QStringLiteral("分割文件失败。%1").arg(withReason(out, reason)));
        return;
    }
    if (!staged.commit()) {
        fail(QStringLiteral("分割文件失败。%1").arg(staged.errorText()));
        return;
    }
    m_written.insert(part.number, out);
    report(QStringLiteral("分割文件成功。%1").arg(out));
}

QString WordSplitTask::pageCountCause(const WordPageModel &model, qint32 pages, const PagePart &part) const
{
    const qint32 planned = part.pages.size();
    if (pages < planned || model.isNull())
        return QString();
    // Pages the cut added at the end: notes that ran on from the last page
    // (no body text at all), or paragraphs that show nothing.
    bool noBody = true;
    bool blank = true;
    for (qint32 p = planned + 1; p <= pages; ++p) {
        bool ok = false;
        const WordPage page = model.page(p, &ok);
        noBody = noBody && !ok;
        blank = blank && (!ok || WordPage::comparable(page.body + page.shapes).isEmpty());
    }
    // The source shows the rest of such a note on its next page, which the
    // part does not hold: the rest takes a page of its own.
    const qint32 last = part.pages.last() + 1;
    if (noBody && last < m_pages && m_notesRunningOn.contains(last))
        return QStringLiteral("：源文档第%1页的脚注或尾注续排到第%2页，此部分不含第%2页，续文便另占一页").arg(last).arg(last + 1);
    // The empty paragraph the office keeps after a table that ends the text
    // finds no room on a page the table fills to its foot.
    if (noBody && model.endsWithTable())
        return QStringLiteral("：多出的页没有正文，只有办公软件在文末表格之后必须留下的空段落，表格已占满上一页");
    if (noBody)
        return QStringLiteral("：多出的页没有正文，只有脚注或尾注的续文");
    return blank ? QStringLiteral("：多出的页是空白页") : QString();
}

QString WordSplitTask::lostInsertedBlanks(const PagePart &part, qint32 pages) const
{
    const qint32 lost = part.pages.size() - pages;
    if (lost <= 0 || part.pages.last() + 1 >= m_pages)
        return QString();
    // A blank page the layout puts in so that the next section opens on a
    // right (or left) page has no page style read for it: it exists only
    // for the section after it, which the part no longer holds.
    for (qint32 i = part.pages.size() - lost; i < part.pages.size(); ++i) {
        const WordPage page = m_sourcePages.value(part.pages.at(i));
        if (!m_sourcePages.contains(part.pages.at(i)) || !page.look.isEmpty()
            || !WordPage::comparable(page.body + page.notes + page.shapes + page.header + page.footer).isEmpty())
            return QString();
    }
    const qint32 first = part.pages.at(part.pages.size() - lost) + 1;
    const QString which = lost == 1 ? QString::number(first) : QStringLiteral("%1至%2").arg(first).arg(part.pages.last() + 1);
    return QStringLiteral("：源文档第%1页是办公软件为使下一节从奇数页或偶数页开始而插入的空白页，此部分不含下一节，便没有此页").arg(which);
}

bool WordSplitTask::putBackWhatSavesLose(const QString &path, QString *error) const
{
    if (m_compat.isEmpty() && m_symbolSigns.isEmpty())
        return true;
    OoxmlPackage package;
    if (!package.read(path, error))
        return false;
    m_compat.applyTo(package);
    m_symbolSigns.restoreIn(package);
    return !package.changed() || package.write(path, error);
}

QString WordSplitTask::checkPart(WordWorker &worker, const QString &path, const PagePart &part)
{
    if (worker.reopen(path, password(), true) != 0)
        return QStringLiteral("保存后无法打开：") + worker.lastError();
    QString reason;
    QString cause;
    bool probeWholeSave = false;
    WordPageModel model = worker.pageModel();
    if (m_sourceUnlabelled && !model.isNull())
        model.leaveLabelsUnread();
    const qint32 pages = worker.pageCount();
    if (m_movedCuts.contains(part.number)) {
        // A row that ran over a cut went whole into one part: the text runs
        // on as the source's between the moved cuts, on pages of the
        // source's looks and headers.
        const MovedCuts &moved = m_movedCuts[part.number];
        bool ok = false;
        const QString body = model.isNull() ? QString() : model.textBetweenCuts(WordPosition(), WordPosition(), &ok);
        if (!moved.refusal.isEmpty())
            reason = moved.refusal;
        else if (!ok || digitsAside(body) != digitsAside(moved.body))
            reason = QStringLiteral("表格的一行跨过分割处，正文与源文档不同");
        else if (pages < moved.fewestPages || pages > moved.mostPages)
            reason = moved.fewestPages == moved.mostPages
                ? QStringLiteral("表格的一行跨过分割处，有%1页，应有%2页").arg(pages).arg(moved.mostPages)
                : QStringLiteral("表格的一行跨过分割处，有%1页，应有%2至%3页").arg(pages).arg(moved.fewestPages).arg(moved.mostPages);
        for (qint32 i = 0; reason.isEmpty() && i < pages; ++i) {
            const WordPage page = model.page(i + 1, &ok);
            if (!ok || !frameOfSource(page, moved.pages, m_sourcePages.values()))
                reason = QStringLiteral("第%1页的页面或页眉页脚与源文档不同").arg(i + 1);
        }
        const QString labels = reason.isEmpty() ? model.labelsBetweenCuts(WordPosition(), WordPosition(), &ok) : QString();
        if (reason.isEmpty() && (!ok || WordPage::comparable(labels) != WordPage::comparable(moved.labels)))
            reason = QStringLiteral("表格的一行跨过分割处，列表编号与源文档不同");
        if (reason.isEmpty()) {
            QList<int> all;
            for (int p = 1; p <= pages; ++p)
                all << p;
            const WordPage held = model.heldByRows(all, &ok);
            if (!ok || digitsAside(held.notes) != digitsAside(moved.held.notes))
                reason = QStringLiteral("表格的一行跨过分割处，脚注或尾注与源文档不同");
            else if (WordPage::comparable(held.shapes) != WordPage::comparable(moved.held.shapes))
                reason = QStringLiteral("表格的一行跨过分割处，图形或文本框与源文档不同");
        }
    } else if (pages != part.pages.size()) {
        // A page the layout counts but that shows nothing (a blank page at
        // the end) may not come out of a cut as a page of its own.
        const bool allBlank = std::all_of(part.pages.begin(), part.pages.end(), [this](qint32 index) {
            const WordPage page = m_sourcePages.value(index);
            return WordPage::comparable(page.body + page.notes + page.shapes + page.header + page.footer).isEmpty();
        });
        reason = allBlank ? QStringLiteral("所含的页都是空白页") : QStringLiteral("有%1页，应有%2页").arg(pages).arg(part.pages.size());
        if (!allBlank) {
            cause = lostInsertedBlanks(part, pages);
            if (cause.isEmpty()) {
                cause = pageCountCause(model, pages, part);
                probeWholeSave = true;
            }
        }
    } else {
        // Every page, not only the first and the last: a cut can change a
        // page in between (a page style lost, text flowing on).
        QStringList partDeletions, sourceDeletions;
        for (qint32 i = 0; i < pages; ++i) {
            const qint32 index = part.pages.at(i);
            bool ok = false;
            const WordPage page = model.isNull() ? WordPage() : model.page(i + 1, &ok);
            const QString difference = !ok || !m_sourcePages.contains(index) ? QStringLiteral("无法读取")
                                                                             : page.differenceFrom(m_sourcePages.value(index));
            if (!difference.isEmpty()) {
                reason = QStringLiteral("第%1页与源文档第%2页的内容不同：%3").arg(i + 1).arg(index + 1).arg(difference);
                // There the source first shows the rest of a note cited on
                // the page before, which the part does not hold: its text
                // takes that room.
                if (i == 0 && index > 0 && m_notesRunningOn.contains(index))
                    reason += QStringLiteral("（源文档此页先排着第%1页脚注或尾注的续文，此部分不含该注，正文便多排了一些）").arg(index);
                break;
            }
            for (const QString &deletion : page.deletions)
                partDeletions << WordPage::comparable(deletion);
            for (const QString &deletion : m_sourcePages.value(index).deletions)
                sourceDeletions << WordPage::comparable(deletion);
        }
        // A page's body is compared with tracked deletions aside; the part
        // as a whole holds the deletions of the source's pages, and none of
        // another page. Their letters count, not their order: a save splits
        // a deletion in pieces and may list those of a table's cells
        // otherwise.
        QString partLetters = partDeletions.join(QString());
        QString sourceLetters = sourceDeletions.join(QString());
        std::sort(partLetters.begin(), partLetters.end());
        std::sort(sourceLetters.begin(), sourceLetters.end());
        if (reason.isEmpty() && partLetters != sourceLetters)
            reason = QStringLiteral("所含的修订中删除的内容与源文档的这些页不同");
    }
    // A sign of a symbol font that the saved part holds in an ordinary
    // font shows nothing, though its text reads the same.
    if (reason.isEmpty() && !model.isNull() && m_sourceSymbols == 0 && model.unshownSymbols() > 0)
        reason = QStringLiteral("保存后有符号字体（如 Symbol、Wingdings）的字符显示不出");
    worker.closeDocument();
    if (probeWholeSave) {
        // The office's own save moving the text on its pages explains the
        // count better than what the extra pages show.
        const QString whole = wholeSaveChange(worker, path);
        reason += whole.isEmpty() ? cause : whole;
    } else {
        reason += cause;
    }
    return reason;
}

QString WordSplitTask::wholeSaveChange(WordWorker &worker, const QString &beside)
{
    if (m_wholeSaveKnown)
        return m_wholeSaveChange;
    m_wholeSaveKnown = true;
    // The source as the office lays it out when it opens it...
    if (worker.reopen(m_path, password(), true) != 0) {
        worker.closeDocument();
        return QString();
    }
    const QList<int> source = worker.pageModel().pageEndHeights();
    worker.closeDocument();
    // ...and a copy saved by it with every page kept.
    const QFileInfo near(beside);
    OutputFolder staged = output.createFolder(near.absolutePath() + QStringLiteral("/whole.") + QFileInfo(m_path).fileName(), ExistingFile::Keep);
    if (source.isEmpty() || !staged.isOpen() || !staged.copyIn(m_path))
        return QString();
    QList<qint32> all;
    for (qint32 index = 0; index < m_pages; ++index)
        all << index;
    const bool saved = worker.reopen(staged.filePath(), password()) == 0 && worker.keepPages(m_pages, all) == 0;
    worker.closeDocument();
    // As a part is: with what the office's save loses set again.
    if (!saved || !putBackWhatSavesLose(staged.filePath()) || worker.reopen(staged.filePath(), password(), true) != 0) {
        worker.closeDocument();
        return QString();
    }
    const QList<int> resaved = worker.pageModel().pageEndHeights();
    worker.closeDocument();
    staged.discard();
    if (resaved.isEmpty())
        return QString();
    // Half a millimetre: less than any line, more than rounding.
    for (int i = 0; i < std::min(source.size(), resaved.size()); ++i) {
        if (std::abs(source.at(i) - resaved.at(i)) > 50) {
            m_wholeSaveChange = QStringLiteral("：办公软件把整份文档原样另存为此格式后，第%1页的文字在页上的位置就已改变").arg(i + 1);
            return m_wholeSaveChange;
        }
    }
    if (source.size() != resaved.size())
        m_wholeSaveChange = QStringLiteral("：办公软件把整份文档原样另存为此格式后，页数就从%1页变为%2页").arg(source.size()).arg(resaved.size());
    return m_wholeSaveChange;
}
