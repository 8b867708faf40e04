/*
 * Lets the user build a part set, pick the joined file and run the join job. Part files replace
 * the set with one expanded from the first part-file name; plain files are appended to it; each
 * change refreshes sizes from disk and rebuilds the rows, which point into the set. Starting a
 * join writes the chosen path into the set and marks it given to the job, after which adds work on
 * a new or copied set.
 */
#include "tools/file/filejoinform.h"
#include "ui_filejoinform.h"

#include "config/cfgstore.h"
#include "tools/file/binfiletreeitem.h"
#include "tools/file/fileentireinfo.h"
#include "tools/file/filejointask.h"
#include "tools/file/partnames.h"
#include "util/pathutil.h"

#include <QBrush>
#include <QFileDialog>
#include <QHeaderView>

namespace {

CfgFileJoin &section()
{
    return CfgStore::instance()->fileJoin;
}

} // namespace

FileJoinForm::FileJoinForm(QWidget *parent)
    : ToolForm(Tool::FileJoin, parent)
    , ui(std::make_unique<Ui::FileJoinForm>())
    , m_set(std::make_shared<FileEntireInfo>())
{
    ui->setupUi(this);
    ui->twFiles->setColumnWidth(0, 400);
    ui->twFiles->header()->setSectionsMovable(false);
    bindProtocolWidgets(ui->twFiles, ui->lbInfo, ui->btStartJoin, ui->btStopJoin);
    restoreFormGeometry();

    CfgFileJoin &cfg = section();
    normalizeJoinPaths(cfg);
    ui->lePath->setText(nativeSeparators(cfg.Path));
}

FileJoinForm::~FileJoinForm() = default;

void FileJoinForm::on_btAddFile_clicked()
{
    addPartFiles(QFileDialog::getOpenFileNames(this, QStringLiteral("请选择一个要合并的文件"), section().LastPath,
                                               QStringLiteral("分割的块文件 (*.part);;所有文件 (*.*)")));
}

void FileJoinForm::addPartFiles(const QStringList &chosen)
{
    QStringList paths = chosen;
    nativeSeparators(paths);
    // A set given to a job is left to it and its rows; otherwise the same set is emptied, so part
    // files always replace what was listed.
    if (m_setGivenToJob) {
        m_set = std::make_shared<FileEntireInfo>();
        m_setGivenToJob = false;
    } else {
        m_set->clear();
    }
    const qint32 loaded = m_set->loadFromPartFiles(paths);
    // Both refreshes and the rebuild run even when loading fails, so a refused choice leaves an
    // empty list.
    m_set->refreshEntireFile();
    m_set->refreshParts();
    rebuildRows();
    // A refusal of the chosen names is told in the status line, and taken
    // back there once a usable part file is chosen.
    QString refusal;
    if (loaded == -2)
        refusal = QStringLiteral("错误：块文件名中的分块数量超过上限%1").arg(MaxPartCount);
    else if (loaded == -1 && !paths.isEmpty())
        refusal = QStringLiteral("错误：所选文件不是分割的块文件");
    if (!refusal.isEmpty())
        ui->lbInfo->setText(refusal);
    else if (!m_refusal.isEmpty() && ui->lbInfo->text() == m_refusal)
        ui->lbInfo->clear();
    m_refusal = refusal;

    // The path field and stored folders follow the set only when it has parts.
    if (!m_set->parts.empty()) {
        ui->lePath->setText(nativeSeparators(m_set->entireFilePath()));
        section().Path = m_set->dir;
        section().LastPath = m_set->dir;
    }
}

void FileJoinForm::on_btAddNormalFile_clicked()
{
    addPlainFiles(QFileDialog::getOpenFileNames(this, QStringLiteral("请选择一个要合并的文件"), section().LastPath,
                                                QStringLiteral("所有文件 (*.*)")));
}

void FileJoinForm::addPlainFiles(const QStringList &chosen)
{
    QStringList paths = chosen;
    nativeSeparators(paths);
    if (m_setGivenToJob) {
        // A deep copy keeps the listed parts and lets new files append without touching the set a
        // job reads.
        m_set = std::make_shared<FileEntireInfo>(*m_set);
        m_setGivenToJob = false;
    }
    // Plain files append to the current list, unlike part files, and the whole list is renumbered.
    m_set->addPlainFiles(paths);
    m_set->refreshEntireFile();
    m_set->refreshParts();
    rebuildRows();
}

void FileJoinForm::rebuildRows()
{
    ui->twFiles->clear();
    QList<QTreeWidgetItem *> rows;
    rows.reserve(int(m_set->parts.size()));
    for (const auto &part : m_set->parts) {
        auto *row = new BinFileTreeItem;
        // Rows borrow the part and the set; entireHold keeps the set alive while any row of it
        // exists, even after m_set moves on.
        row->ownsPart = false;
        row->part = part.get();
        row->ownsEntire = false;
        row->entire = m_set.get();
        row->entireHold = m_set;
        row->setText(0, nativeSeparators(part->partFilePath()));
        // A missing file gets no size and a red mark in the third column.
        if (part->fileInfo.exists()) {
            row->setText(1, QString::number(part->size));
            row->setForeground(2, QBrush(Qt::black));
        } else {
            row->setText(2, QStringLiteral("缺失"));
            row->setForeground(2, QBrush(Qt::red));
        }
        rows << row;
    }
    ui->twFiles->addTopLevelItems(rows);
}

void FileJoinForm::on_btSelPath_clicked()
{
    setJoinedFile(QFileDialog::getSaveFileName(this, QStringLiteral("请选择合并后的新文件"), section().LastPath));
}

void FileJoinForm::setJoinedFile(const QString &path)
{
    // An empty path, as from a cancelled dialog, changes nothing.
    if (path.isEmpty())
        return;
    ui->lePath->setText(nativeSeparators(path));
    section().Path = dirOf(path);
    section().LastPath = dirOf(path);
}

void FileJoinForm::on_btStartJoin_clicked()
{
    const QString joined = ui->lePath->text().simplified();
    if (joined.isEmpty()) {
        showCheckMessage(QStringLiteral("请选择合并后的新文件！"), true);
        return;
    }
    // Only the whole-file fields change here; a job that still holds this
    // set reads its own copy of them.
    m_set->setEntireFilePath(joined);
    // Marked before startRun, so any later add builds a new or copied set instead of changing this
    // one.
    m_setGivenToJob = true;
    startRun();
}

void FileJoinForm::on_btStopJoin_clicked()
{
    stopRun();
}

void FileJoinForm::saveConfig()
{
    CfgFileJoin &cfg = section();
    cfg.joinFiles = ui->twFiles->rowPaths();
    cfg.Path = ui->lePath->text();
}

FileTask *FileJoinForm::createTask()
{
    auto *task = new FileJoinTask;
    // The task keeps its own folder and name strings; later edits of the set do not reach it.
    task->setJoinedFile(m_set->dir, m_set->name);
    return task;
}

// Meta-object compiled here, not in one shared object: the jobs then link without the forms.
#include "moc_filejoinform.cpp"
