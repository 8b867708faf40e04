#include "tools/word/wordworker.h"

#include "office/wordinsertion.h"
#include "office/wordlistnumbers.h"
#include "office/wordpagemodel.h"
#include "office/wordrange.h"
#include "office/wordselection.h"
#include "tools/word/wordsplitplan.h"

#include <QDebug>
#include <QRegularExpression>

WordWorker::~WordWorker()
{
    if (m_started && !m_ended)
        quit();
}

qint32 WordWorker::startInstance()
{
    m_started = true;
    m_ended = false;
    application = WordApplication::create();
    if (application.isNull())
        return -1;
    application.setVisible(false);
    application.setDisplayAlerts(0);
    qInfo().noquote() << QStringLiteral("启动word进程。");
    documents = application.documents();
    if (documents.isNull())
        return -1;
    return 0;
}

qint32 WordWorker::startNew()
{
    if (startInstance() != 0 || addDocument() != 0)
        return -1;
    qInfo().noquote() << QStringLiteral("新建文档。");
    return 0;
}

qint32 WordWorker::addDocument()
{
    document = documents.add();
    if (document.isNull())
        return -1;
    m_fresh = true;
    m_lost = false;
    m_joined = WordContent();
    m_paths.clear();
    m_sources.clear();
    m_encrypted.clear();
    return 0;
}

qint32 WordWorker::renew()
{
    if (!m_started || m_ended || application.isNull() || !application.isAlive()) {
        if (m_started && !m_ended)
            quit();
        return startNew();
    }
    closeDocument();
    return addDocument();
}

qint32 WordWorker::insertFile(const QString &path, const QString &password)
{
    m_insertFailure.clear();
    if (m_fresh) {
        bool encrypted = false;
        WordDocument copy = documents.add(path, password, &encrypted);
        if (copy.isNull()) {
            m_insertFailure = lastError();
            return -1;
        }
        bool read = false;
        const WordContent shown = WordContent::of(copy, &read);
        if (!read) {
            copy.close();
            return -1;
        }
        document.close();
        document = copy;
        m_fresh = false;
        m_paths << path;
        m_joined = shown;
        m_sources << shown;
        m_encrypted << encrypted;
        return 0;
    }
    WordSelection selection = application.selection();
    if (selection.isNull())
        return -1;
    WordInsertion insertion(selection);
    const bool inserted = insertion.insertFile(path, password, &m_joined);
    if (!inserted)
        m_insertFailure = lastError();
    if (inserted) {
        m_paths << path;
        m_sources << insertion.source();
        m_encrypted << insertion.sourceEncrypted();
        return 0;
    }
    if (insertion.damaged()) {
        // What could not be taken back must not reach the joined file: the
        // document is made again from the documents inserted before.
        const QString reason = m_insertFailure;
        const QStringList paths = m_paths;
        bool remade = renew() == 0;
        for (const QString &before : paths)
            remade = remade && insertFile(before, password) == 0;
        if (!remade) {
            quit();
            m_lost = true;
        }
        m_insertFailure = reason;
    }
    return -1;
}

qint32 WordWorker::saveChecked(OutputPath &output, const QString &path, const QString &password, int *missing,
                               QString *why)
{
    *missing = -1;
    m_saveFailure.clear();
    if (document.isNull())
        return -1;
    OutputFolder out = output.createFolder(path, ExistingFile::Replace);
    if (!out.isOpen()) {
        m_saveFailure = out.why();
        return -1;
    }
    if (!document.saveAs(out.filePath(), password)) {
        m_saveFailure = application.fileFailure();
        return -1;
    }
    // Nothing more is done with the saved document: closed before the file
    // takes its name, it holds nothing open in the folder.
    closeDocument();
    // The file as it was written, read back as any reader would open it.
    WordDocument written = documents.open(out.filePath(), password, true);
    bool read = false;
    WordContent shown;
    if (!written.isNull()) {
        shown = WordContent::of(written, &read);
        written.close();
    }
    if (!read) {
        // Not joined where it cannot be read back; the office may have died on it.
        qWarning().noquote() << QStringLiteral("读回保存的文件失败。") << application.lastError();
        m_saveFailure = application.isAlive() ? QStringLiteral("保存的文件无法读回")
                                              : QStringLiteral("办公软件在读回保存的文件时退出");
        return -1;
    }
    *missing = WordContent::firstMissing(m_sources, shown, why);
    if (*missing >= 0)
        return -1;
    if (!out.commit()) {
        m_saveFailure = out.why();
        return -1;
    }
    return 0;
}

qint32 WordWorker::saveAsAndQuit(const QString &path)
{
    qint32 result = 0;
    m_saveFailure.clear();
    if (!document.isNull()) {
        // Saved beside the target and put under its name once closed, so a
        // failed save leaves the file that was there untouched.
        OutputPath output;
        OutputFolder out = output.createFolder(path, ExistingFile::Replace);
        if (!out.isOpen()) {
            result = -1;
            m_saveFailure = out.why();
        } else if (!document.saveAs(out.filePath())) {
            result = -1;
            m_saveFailure = application.fileFailure();
        }
        document.close();
        document.clear();
        if (result == 0 && !out.commit()) {
            result = -1;
            m_saveFailure = out.why();
        }
    }
    endInstance();
    return result;
}

qint32 WordWorker::open(const QString &path, const QString &password, bool readOnly)
{
    if (startInstance() != 0)
        return -1;
    document = documents.open(path, password, readOnly);
    if (document.isNull())
        return -1;
    qInfo().noquote() << QStringLiteral("打开源文件：") << path;
    return 0;
}

qint32 WordWorker::reopen(const QString &path, const QString &password, bool readOnly)
{
    if (!m_started || m_ended || application.isNull() || !application.isAlive()) {
        if (m_started && !m_ended)
            quit();
        return open(path, password, readOnly);
    }
    closeDocument();
    document = documents.open(path, password, readOnly);
    if (document.isNull())
        return -1;
    qInfo().noquote() << QStringLiteral("打开源文件：") << path;
    return 0;
}

qint32 WordWorker::pageCountAfresh()
{
    WordPageModel model = pageModel();
    if (model.isNull() || !model.layOutAfresh())
        return -1;
    return pageCount();
}

void WordWorker::closeDocument()
{
    if (!document.isNull()) {
        document.close();
        document.clear();
    }
}

QString WordWorker::cutFailure() const
{
    if (!m_cutReason.isEmpty())
        return m_cutReason;
    // The layer's own reasons are in the user's words; the office's own
    // texts (an interface it lacks, a line of its sources) tell a user
    // nothing, and the step that failed stands for them (they go to the log).
    static const QRegularExpression usersWords(QStringLiteral("[\\x{4e00}-\\x{9fff}]"));
    const QString office = lastError();
    return office.contains(usersWords) ? office : m_cutStep;
}

QString WordWorker::lastError() const
{
    return application.isNull() ? QString() : application.lastError();
}

QString WordWorker::pageText(qint32 page, bool *ok)
{
    *ok = false;
    const WordPageModel model = pageModel();
    return model.isNull() ? QString() : model.page(page, ok).text();
}

WordPageModel WordWorker::pageModel() const
{
    WordSelection selection = application.selection();
    return selection.isNull() ? WordPageModel() : WordPageModel::of(selection);
}

QString WordWorker::comparable(const QString &text)
{
    return WordPage::comparable(text);
}

qint32 WordWorker::pageCount()
{
    WordSelection selection = application.selection();
    if (selection.isNull())
        return -1;
    const qint32 pages = selection.information(WordSelection::wdNumberOfPagesInDocument);
    qInfo().noquote() << QStringLiteral("获取页数。") << pages;
    selection.clear();
    return pages;
}

bool WordWorker::deletePages(qint32 first, qint32 last, qint32 count)
{
    WordSelection selection = application.selection();
    if (selection.isNull())
        return false;
    if (!selection.goTo(WordSelection::wdGoToPage, WordSelection::wdGoToAbsolute, first) || !selection.select())
        return false;
    const WordRange kept = selection.range();
    WordRange reused = selection.range();
    if (kept.isNull() || reused.isNull())
        return false;
    if (last < count) {
        if (!selection.goTo(WordSelection::wdGoToPage, WordSelection::wdGoToAbsolute, last + 1) || !selection.select())
            return false;
        const WordRange next = selection.range();
        if (next.isNull() || !reused.setStart(kept.start()) || !reused.setEnd(next.end()) || !reused.select())
            return false;
    } else if (!selection.endKey(WordSelection::wdStory, WordSelection::wdExtend) || !selection.select()) {
        return false;
    }
    return selection.deleteText() && selection.insertBreak(WordSelection::wdSectionBreakContinuous);
}

qint32 WordWorker::keepPages(qint32 n, const QList<qint32> &pages)
{
    m_cutStep.clear();
    m_cutReason.clear();
    // Some steps fail without the office giving a reason; the step is named.
    const auto failed = [this](const QString &step) {
        m_cutStep = step;
        qWarning().noquote() << QStringLiteral("分割失败：") << step << lastError();
        return -1;
    };
    WordSelection selection = application.selection();
    if (selection.isNull())
        return failed(QStringLiteral("无法取得选区"));
    WordPageModel model = WordPageModel::of(selection);
    // Every place a cut needs is read before anything changes, so each page
    // start is the one of the document as it was laid out; the anchors stay
    // where they are while the text behind them goes. A page that begins
    // inside a row of a table is cut where that row ends: the row goes
    // whole with the page where it begins.
    struct Cut
    {
        WordPosition from;
        WordPosition to; // null: to the end of the document
    };
    QList<Cut> cuts;
    for (const WordPageGap &gap : droppedPages(n, pages)) {
        Cut cut{model.cutStart(gap.first), gap.last < n ? model.cutPlace(gap.last + 1) : WordPosition()};
        if (cut.from.isNull() || (gap.last < n && cut.to.isNull()))
            return failed(QStringLiteral("找不到第%1页的开头").arg(cut.from.isNull() ? gap.first : gap.last + 1));
        cuts << cut;
    }
    // A list whose first items go with a cut would count from 1 again: each
    // run of kept pages after a cut notes the numbers its lists show.
    // Reading them goes paragraph by paragraph; a run whose pages, and the
    // ones beside it (where a cut may move to a row's end, or an item begin
    // that runs on into the run), show no label has none to note.
    const QList<WordPageGap> gaps = droppedPages(n, pages);
    const auto withoutLabels = [&](int i) {
        const qint32 from = gaps.value(i).last;
        const qint32 to = i + 1 < gaps.size() ? gaps.value(i + 1).first : n;
        for (qint32 p = qMax(1, from); p <= qMin(n, to); ++p) {
            if (!m_pagesWithoutLabels.contains(p))
                return false;
        }
        return true;
    };
    WordListNumbers numbers;
    for (int i = 0; i < cuts.size(); ++i) {
        if (cuts[i].to.isNull() || withoutLabels(i))
            continue;
        const WordPosition runEnd = i + 1 < cuts.size() ? cuts[i + 1].from : WordPosition();
        if (!numbers.note(selection, cuts[i].to, runEnd))
            return failed(QStringLiteral("无法读取列表编号"));
    }
    // Each run of kept pages after a cut opens a page of the style its
    // first page showed: the page break or style change that began it may
    // have gone with the pages before.
    QStringList runStyles;
    for (const Cut &cut : cuts) {
        const int runStart = droppedPages(n, pages).value(runStyles.size()).last + 1;
        runStyles << (cut.to.isNull() ? QString() : model.pageStyleOf(runStart));
    }
    // A run that begins inside a run of a page style with headers of its
    // own for a first page showed the usual ones: as a part's first page it
    // would show the first page's, and its text would move.
    QStringList sharedFirst;
    for (int i = 0; i < cuts.size(); ++i) {
        const int runStart = droppedPages(n, pages).value(i).last + 1;
        if (!cuts[i].to.isNull() && !runStyles.at(i).isEmpty() && model.goesOnWithFirstPageHeaders(runStart))
            sharedFirst << runStyles.at(i);
    }
    // A paragraph that opened a page the text ran on to showed no space
    // above it; opening a part, it would show it and move the text down.
    QList<WordPosition> noSpaceAbove;
    for (const Cut &cut : std::as_const(cuts)) {
        if (!cut.to.isNull() && model.dropsSpaceAbove(cut.to))
            noSpaceAbove << cut.to;
    }
    QList<int> kept;
    for (const qint32 index : pages)
        kept << index + 1;
    if (!model.keepObjectsOf(kept))
        return failed(QStringLiteral("无法删除其他页的图形"));
    if (!model.noteReferenceTexts())
        return failed(QStringLiteral("无法读取交叉引用"));
    // With changes tracked, what a cut deletes would stay in the part as
    // deleted text: the cut is no change of the document's.
    const bool tracked = document.trackRevisions();
    if (tracked && !document.setTrackRevisions(false))
        return failed(QStringLiteral("无法停止修订"));
    for (int i = cuts.size() - 1; i >= 0; --i) {
        // A null end is the end of the text; a page may begin in a table.
        WordRange span = selection.range();
        if (span.isNull() || !span.setStart(cuts[i].from) || !span.setEnd(cuts[i].to) || !span.deleteText())
            return failed(QStringLiteral("无法删除其他页"));
        if (!selection.insertBreak(WordSelection::wdSectionBreakContinuous))
            return failed(QStringLiteral("无法插入分节符"));
    }
    for (int i = 0; i < cuts.size(); ++i) {
        if (!cuts[i].to.isNull() && !runStyles.at(i).isEmpty() && !model.startPage(cuts[i].to, runStyles.at(i)))
            return failed(QStringLiteral("无法恢复页面样式"));
    }
    for (const WordPosition &place : std::as_const(noSpaceAbove)) {
        if (!model.leaveOutSpaceAbove(place))
            return failed(QStringLiteral("无法保留段前间距"));
    }
    for (const QString &style : std::as_const(sharedFirst)) {
        if (!model.shareFirstPageHeaders(style))
            return failed(QStringLiteral("无法恢复页眉页脚"));
    }
    if (!model.keepReferenceTexts())
        return failed(QStringLiteral("无法保留交叉引用的文字"));
    if (!model.keepEmptyParagraphsFormatting())
        return failed(QStringLiteral("无法保留空段落的格式"));
    if (!numbers.isEmpty() && !numbers.restore(selection))
        return failed(QStringLiteral("无法恢复列表编号"));
    if (tracked && !document.setTrackRevisions(true))
        return failed(QStringLiteral("无法恢复修订"));
    if (!document.save()) {
        // The office's reason in the user's words wins over its own text.
        const QString why = application.fileFailure();
        m_cutReason = why;
        return failed(why.isEmpty() ? QStringLiteral("无法保存") : why);
    }
    qInfo().noquote() << QStringLiteral("保存文件。");
    return 0;
}

void WordWorker::quit()
{
    if (!document.isNull()) {
        document.close();
        document.clear();
    }
    endInstance();
}

void WordWorker::endInstance()
{
    if (m_ended)
        return;
    m_ended = true;
    if (!documents.isNull()) {
        documents.close();
        documents.clear();
    }
    if (!application.isNull()) {
        application.quit();
        application.clear();
    }
    qInfo().noquote() << QStringLiteral("停止word进程。");
}
