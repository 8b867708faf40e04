#include "tools/file/filesplittask.h"

#include "tools/file/partnames.h"
#include "ui/filetreeitem.h"
#include "util/stagedoutput.h"

#include <QDir>
#include <QFile>

FileSplitTask::FileSplitTask(QObject *parent)
    : FileTask(parent)
{
}

FileSplitTask::~FileSplitTask() = default;

void FileSplitTask::fail(qint32 code, const QString &text)
{
    resultCode = code;
    message = text;
}

void FileSplitTask::run()
{
    stepTaskBegin();
    QStringList sources;
    for (const QTreeWidgetItem *row : taskItems())
        sources << rowFilePath(row);
    m_sources = SourceSet(sources);
    forEachRow([this](const QTreeWidgetItem *row) {
        m_sourcePath = rowFilePath(row);
        cfg.File = m_sourcePath;
        m_plan.clear();
        if (planRow())
            doWork();
    });
    stepTaskEnd();
}

bool FileSplitTask::planRow()
{
    if (cfg.SplitWay == 2) {
        qint64 bytes = 0;
        QString problem;
        if (!checkSizeText(cfg.PartSize, &bytes, &problem)) {
            fail(-1, problem);
            return false;
        }
        if (m_plan.planByPartSize(m_sourcePath, cfg.Path, bytes) != 0) {
            fail(-1, QStringLiteral("分块数量超过上限%1，请加大分块大小").arg(MaxPartCount));
            return false;
        }
        return true;
    }
    if (cfg.SplitWay == 1) {
        if (m_plan.planByPartCount(m_sourcePath, cfg.Path, cfg.PartNum) != 0) {
            fail(-1, QStringLiteral("分块数量必须在1到%1之间").arg(MaxPartCount));
            return false;
        }
        return true;
    }
    fail(-1, QStringLiteral("没有选择分割方法"));
    return false;
}

void FileSplitTask::doWork()
{
    const QString folder = m_plan.parts.front()->partDir;
    // An empty folder would put the parts at the root of the file system.
    if (folder.trimmed().isEmpty()) {
        fail(-2, QStringLiteral("没有指定保存文件的目录"));
        return;
    }
    if (!QDir().mkpath(folder)) {
        fail(-2, QStringLiteral("无法创建保存文件的目录"));
        return;
    }
    QFile source(m_plan.entireFilePath());
    if (!source.open(QIODevice::ReadOnly)) {
        fail(-3, QStringLiteral("无法打开要分割的文件"));
        return;
    }
    for (const auto &part : m_plan.parts) {
        if (m_sources.contains(part->partFilePath())) {
            fail(-5, QStringLiteral("分块文件会覆盖要分割的文件：%1").arg(part->partName));
            return;
        }
    }
    for (const auto &part : m_plan.parts) {
        if (stopFlag.stopRequested())
            break;
        writePart(*part, source.handle());
    }
}

void FileSplitTask::writePart(const FilePartInfo &part, int sourceFd)
{
    StagedOutput out(part.partFilePath());
    qint64 copied = 0;
    if (!out.open() || m_copier.copy(sourceFd, part.offset, out.handle(), 0, part.size, &copied) != ByteCopier::Done
        || !out.commit())
        fail(-4, QStringLiteral("无法写入分块的文件数据"));
}
