/*
 * Runs a tool form's job and shows its progress. startRun saves the section; startTask advances
 * the generation, stops any held job, clears the last run's statuses and starts a FileTask on the
 * global thread pool. Each step comes back through slot_task, which drops any step whose id is not
 * the current generation. Stop, closing and a new Start therefore silence an older job by
 * incrementing taskCounter. protocolFor supplies each tool's texts, geometry key and lifetime
 * rules.
 */
#include "ui/toolform.h"

#include "task/filetask.h"
#include "ui/xfilelistwidget.h"
#include "ui/xstatuslabel.h"

#include <QAbstractButton>
#include <QBrush>
#include <QCloseEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QThreadPool>

namespace {

// Marks a status cell that a run wrote, as against one the form set itself
// (a missing part, say), which a new run leaves alone.
constexpr int RunOutcomeRole = Qt::UserRole;

} // namespace

ToolForm::ToolForm(const Protocol &protocol, QWidget *parent)
    : QWidget(parent)
    , m_protocol(protocol)
{
}

ToolForm::ToolForm(Tool tool, QWidget *parent)
    : ToolForm(protocolFor(tool), parent)
{
}

ToolForm::Protocol ToolForm::protocolFor(Tool tool)
{
    struct Row
    {
        Tool tool;
        const char *formClass; // also names the geometry key, where one is kept
        const char *start;
        const char *done;
        const char *failPrefix;
        bool keepsGeometry; // the same forms stop their job when closed
        bool stopOnDestroy;
    };
    static const Row rows[] = {
        {Tool::FileSplit, "FileSplitForm", "开始...", "完成。", "错误：", true, false},
        {Tool::FileJoin, "FileJoinForm", "开始...", "完成。", "错误：", true, true},
        {Tool::TextSplit, "TextSplitForm", "开始文件分割...", "完成文件分割.", "文件分割错误：", true, false},
        {Tool::TextJoin, "TextJoinForm", "开始合并...", "完成合并。", "错误：", true, true},
        {Tool::ExcelSplit, "ExcelSplitForm", "开始分割...", "完成分割。", "错误：", true, false},
        {Tool::ExcelJoin, "ExcelJoinForm", "开始合并...", "完成合并。", "错误：", true, true},
        {Tool::WordSplit, "WordSplitForm", "开始...", "完成。", "错误：", false, false},
        {Tool::WordJoin, "WordJoinForm", "开始...", "完成。", "错误：", false, false},
        {Tool::PdfSplit, "PdfSplitForm", "开始...", "完成。", "错误：", false, false},
        {Tool::PdfJoin, "PdfJoinForm", "开始...", "完成。", "错误：", false, false},
    };
    // A tool missing from the table gets the default Protocol: empty texts, the default fail
    // prefix, no geometry key, and no stopping on close or destruction.
    Protocol p;
    for (const Row &r : rows) {
        if (r.tool != tool)
            continue;
        p.startText = QString::fromUtf8(r.start);
        p.doneText = QString::fromUtf8(r.done);
        p.failPrefix = QString::fromUtf8(r.failPrefix);
        // For example, FileJoin gets the key "FileJoinForm/Geometry". The Word and PDF forms get
        // none, so their geometry calls do nothing.
        if (r.keepsGeometry)
            p.geometryKey = QLatin1String(r.formClass) + QStringLiteral("/Geometry");
        p.stopOnClose = r.keepsGeometry;
        p.stopOnDestroy = r.stopOnDestroy;
    }
    return p;
}

ToolForm::~ToolForm()
{
    // Only FileJoin, TextJoin and ExcelJoin set stopOnDestroy; the other forms leave the held flag
    // unset here.
    if (m_protocol.stopOnDestroy && m_currentTask)
        m_currentTask->set(1);
}

void ToolForm::bindProtocolWidgets(XFileListWidget *files, XStatusLabel *info, QAbstractButton *start,
                                   QAbstractButton *stop)
{
    m_files = files;
    m_info = info;
    m_start = start;
    m_stop = stop;
    m_start->setEnabled(true);
    m_stop->setEnabled(false);
}

void ToolForm::startRun()
{
    // The section is written before createTask, which takes its own copy of the section, so the
    // job runs on what the widgets show.
    saveConfig();
    startTask();
    m_stop->setEnabled(true);
    m_start->setEnabled(false);
}

void ToolForm::stopRun()
{
    // Incrementing first means any step the old job still sends carries a stale id, which
    // slot_task ignores.
    ++taskCounter;
    forgetTask(true);
    m_stop->setEnabled(false);
    m_start->setEnabled(true);
}

void ToolForm::forgetTask(bool stop)
{
    if (m_currentTask && stop)
        m_currentTask->set(1);
    m_currentTask.reset();
}

void ToolForm::startTask()
{
    ++taskCounter;
    forgetTask(true);
    clearRunStatuses();
    // The job is given these rows, and its steps name them in stepData.
    taskItems = m_files->rows();
    FileTask *task = createTask();
    task->taskId = taskCounter;
    task->setTaskItems(taskItems);
    // By signature, so that the step travels through the registered "TaskObject&" copy.
    connect(task, SIGNAL(taskStep(TaskObject&)), this, SLOT(slot_task(TaskObject&)));
    m_currentTask = task->stopFlag;
    QThreadPool::globalInstance()->start(task);
}

void ToolForm::slot_task(TaskObject &info)
{
    // A step of an older run is dropped; for example, id 3 arriving after Stop has made
    // taskCounter 4.
    if (info.taskId != taskCounter)
        return;
    QTreeWidgetItem *row = info.stepData;
    // A row removed from the list since Start is no longer top-level, so it is left untouched.
    const bool rowInList = row && m_files->indexOfTopLevelItem(row) >= 0;
    switch (info.stepCode) {
    case StepTaskBegin:
        m_info->setText(m_protocol.startText);
        break;
    case StepTaskEnd:
        // Only a negative result counts as a failure of the whole job.
        m_info->setText(info.resultCode < 0 ? m_protocol.failPrefix + info.message : m_protocol.doneText);
        forgetTask(false);
        m_stop->setEnabled(false);
        m_start->setEnabled(true);
        break;
    case StepMessage:
        m_info->setText(info.message);
        break;
    case StepItemBegin:
        if (rowInList) {
            m_files->setCurrentItem(row);
            setRowStatus(row, QStringLiteral("开始..."), Qt::black);
        }
        break;
    case StepItemEnd:
        if (rowInList) {
            m_files->setCurrentItem(row);
            // Unlike the job's end, any nonzero code, positive ones included, marks the row as
            // failed in red.
            const bool failed = info.resultCode != 0;
            setRowStatus(row, failed ? QStringLiteral("错误：") + info.message : QStringLiteral("完成"),
                         failed ? Qt::red : Qt::black);
        }
        break;
    default:
        break;
    }
}

void ToolForm::setRowStatus(QTreeWidgetItem *row, const QString &text, Qt::GlobalColor colour)
{
    row->setText(2, text);
    // The column is narrow at the window's first size; the tooltip has it all.
    row->setToolTip(2, text);
    row->setForeground(2, QBrush(colour));
    row->setData(2, RunOutcomeRole, true);
}

void ToolForm::clearRunStatuses()
{
    // Every row shows this run's outcome or nothing, also when the run is
    // refused before it reaches a row.
    for (QTreeWidgetItem *row : m_files->rows()) {
        // Unmarked rows carry a status the form set itself, so they are kept.
        if (!row->data(2, RunOutcomeRole).toBool())
            continue;
        row->setText(2, QString());
        row->setToolTip(2, QString());
        row->setForeground(2, QBrush(Qt::black));
        row->setData(2, RunOutcomeRole, QVariant());
    }
}

void ToolForm::showCheckMessage(const QString &text, bool standardOkButton)
{
    // The box starts with NoButton so that exactly one button is added. exec blocks until the box
    // is closed.
    QMessageBox box(QMessageBox::Information, QStringLiteral("提示"), text, QMessageBox::NoButton, this);
    if (standardOkButton)
        box.setStandardButtons(QMessageBox::Ok);
    else
        box.addButton(QStringLiteral("确定"), QMessageBox::AcceptRole);
    box.exec();
}

void ToolForm::restoreFormGeometry()
{
    if (m_protocol.geometryKey.isEmpty())
        return;
    QSettings settings;
    // When nothing is stored, toByteArray is empty, restoreGeometry returns false, and the window
    // keeps its laid-out size.
    restoreGeometry(settings.value(m_protocol.geometryKey).toByteArray());
}

void ToolForm::saveFormGeometry()
{
    if (m_protocol.geometryKey.isEmpty())
        return;
    QSettings settings;
    settings.setValue(m_protocol.geometryKey, saveGeometry());
}

void ToolForm::closeEvent(QCloseEvent *event)
{
    // Forms with a geometry key also stop their job and advance the generation, so its late steps
    // are ignored. The other forms only save the section, and their job's steps still reach the
    // form.
    if (m_protocol.stopOnClose) {
        saveFormGeometry();
        saveConfig();
        ++taskCounter;
        forgetTask(true);
    } else {
        saveConfig();
    }
    QWidget::closeEvent(event);
}
