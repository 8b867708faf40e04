#pragma once

#include "task/stopflag.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <optional>

class FileTask;
class QAbstractButton;
class QTreeWidgetItem;
class TaskObject;
class XFileListWidget;
class XStatusLabel;

/// What all ten tool forms share: Start, Stop, generations, the handling of
/// the job's steps, closing and destruction. A form adds its widgets, its
/// checks, its option mapping and its texts.
class ToolForm : public QWidget
{
    Q_OBJECT

public:
    struct Protocol
    {
        QString startText;
        QString doneText;
        QString failPrefix = QStringLiteral("错误：");
        QString geometryKey;        // empty: the form keeps no geometry
        bool stopOnClose = false;   // closing stores geometry and stops the job
        bool stopOnDestroy = false; // destruction stops a job still held
    };

    /// The ten tool forms; each one's texts, geometry key and lifetime rules
    /// stand in one table (protocolFor).
    enum class Tool {
        FileSplit, FileJoin, TextSplit, TextJoin, ExcelSplit, ExcelJoin,
        WordSplit, WordJoin, PdfSplit, PdfJoin,
    };
    static Protocol protocolFor(Tool tool);

    ~ToolForm() override;

    /// True while a job is held (Start disabled, Stop enabled).
    bool hasCurrentTask() const { return m_currentTask.has_value(); }
    qint32 generation() const { return taskCounter; }

public slots:
    void slot_task(TaskObject &info);

protected:
    ToolForm(const Protocol &protocol, QWidget *parent);
    ToolForm(Tool tool, QWidget *parent);

    /// Once the layout is built: the widgets the protocol drives.
    void bindProtocolWidgets(XFileListWidget *files, XStatusLabel *info, QAbstractButton *start,
                             QAbstractButton *stop);

    /// The Start handler after its checks passed: saveConfig, startTask, buttons.
    void startRun();
    /// The Stop handler.
    void stopRun();
    /// Information box of a failed check: title "提示", one button "确定"
    /// (or the platform's standard OK button).
    void showCheckMessage(const QString &text, bool standardOkButton = false);

    /// Writes the widgets into the form's section of the store.
    virtual void saveConfig() = 0;
    /// A new job of the form's tool holding its copy of the section; the
    /// protocol gives it its id and rows and starts it.
    virtual FileTask *createTask() = 0;

    void startTask();
    void restoreFormGeometry();
    void saveFormGeometry();
    void closeEvent(QCloseEvent *event) override;

    XFileListWidget *fileList() const { return m_files; }

    qint32 taskCounter = 0;
    QList<QTreeWidgetItem *> taskItems;

private:
    void forgetTask(bool stop);
    /// The status column of a row: text, its tooltip and colour, marked as
    /// the outcome of a run so that the next Start clears it.
    static void setRowStatus(QTreeWidgetItem *row, const QString &text, Qt::GlobalColor colour);
    /// Empties the status of every row that shows an earlier run's outcome.
    void clearRunStatuses();

    Protocol m_protocol;
    std::optional<StopFlag> m_currentTask; // the held job's stop flag
    XFileListWidget *m_files = nullptr;
    XStatusLabel *m_info = nullptr;
    QAbstractButton *m_start = nullptr;
    QAbstractButton *m_stop = nullptr;
};
