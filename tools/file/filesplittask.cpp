#include "tools/file/filesplittask.h"

#include "tools/file/partnames.h"
#include "ui/filetreeitem.h"
#include "util/fileerror.h"
#include "util/sourcefile.h"
#include "util/pathutil.h"

#include <QDir>

#include <cerrno>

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
    outputGuard = OutputGuard(sources);
    const qint32 failed = forEachRow([this](const QTreeWidgetItem *row) {
        m_sourcePath = rowFilePath(row);
        cfg.File = m_sourcePath;
        m_plan.clear();
        if (planRow())
            doWork();
    });
    endAfterRows(failed);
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
        m_partSize = bytes;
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
    SourceFile source;
    if (!source.open(m_plan.entireFilePath())) {
        fail(-3, QStringLiteral("无法打开要分割的文件：") + source.errorString());
        return;
    }
    // The plan was made from the size on disk; a file whose size reads 0
    // is known only now, read whole.
    if (source.size() != m_plan.size && !replanFor(source.size()))
        return;
    // The whole row is refused before its first part is written.
    for (const auto &part : m_plan.parts) {
        const QString why = output.check(part->partFilePath());
        if (!why.isEmpty()) {
            fail(-5, QStringLiteral("%1：%2").arg(why, part->partName));
            return;
        }
    }
    // A part that fails keeps its number unused; the next keeps its own.
    QList<QPair<QString, QString>> failures; // the part's path and why
    for (const auto &part : m_plan.parts) {
        if (stopFlag.stopRequested())
            break;
        const QString why = writePart(*part, source.handle());
        if (!why.isEmpty())
            failures.append(qMakePair(part->partFilePath(), why));
    }
    if (failures.isEmpty())
        return;
    // Every part that failed is named, those failing for one reason together.
    QStringList groups;
    for (int i = 0; i < failures.size();) {
        QStringList paths;
        int j = i;
        for (; j < failures.size() && failures.at(j).second == failures.at(i).second; ++j)
            paths << nativeSeparators(failures.at(j).first);
        groups << QStringLiteral("%1（%2）").arg(paths.join(QStringLiteral("、")), failures.at(i).second);
        i = j;
    }
    fail(-4, QStringLiteral("无法写入分块的文件数据：") + groups.join(QStringLiteral("；")));
}

bool FileSplitTask::replanFor(qint64 size)
{
    const QString folder = m_plan.parts.front()->partDir;
    m_plan.clear();
    const bool planned = cfg.SplitWay == 2 ? m_plan.planByPartSize(m_sourcePath, folder, m_partSize, size) == 0
                                           : m_plan.planByPartCount(m_sourcePath, folder, cfg.PartNum, size) == 0;
    if (!planned)
        fail(-1, QStringLiteral("分块数量超过上限%1，请加大分块大小").arg(MaxPartCount));
    return planned;
}

QString FileSplitTask::writePart(const FilePartInfo &part, int sourceFd)
{
    OutputFile out = output.create(part.partFilePath());
    if (!out.isOpen())
        return out.why();
    qint64 copied = 0;
    const ByteCopier::Status status = m_copier.copy(sourceFd, part.offset, out.handle(), 0, part.size, &copied);
    if (status == ByteCopier::SourceEnded)
        return QStringLiteral("要分割的文件比开始时短，读不到这部分数据");
    if (status != ByteCopier::Done)
        return systemErrorText(errno);
    if (!out.commit())
        return out.why();
    return QString();
}

// Meta-object compiled here, not in one shared object: the jobs then link without the forms.
#include "moc_filesplittask.cpp"
