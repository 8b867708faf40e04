#include "tools/file/filejointask.h"

#include "tools/file/binfiletreeitem.h"
#include "tools/file/filepartinfo.h"
#include "tools/file/partnames.h"
#include "util/pathutil.h"
#include "util/fileerror.h"
#include "util/sourcefile.h"
#include "util/sourceset.h"

#include <QDir>
#include <QFileInfo>
#include <QMap>

#include <cerrno>
#include <unistd.h>

namespace {

const FilePartInfo *partOf(QTreeWidgetItem *row)
{
    const auto *item = dynamic_cast<BinFileTreeItem *>(row);
    return item ? item->part : nullptr;
}

/// Index of the part whose size no split can have written, or 0 when the
/// sizes (by index, 1 to count) have the shape of a split.
qint32 misfitPart(const QMap<qint32, qint64> &sizes, qint32 count)
{
    const qint64 first = sizes.value(1);
    qint32 bad = 0;
    for (qint32 i = 2; i <= count && !bad; ++i) {
        if (sizes.value(i) > first || (sizes.value(i - 1) < first && sizes.value(i) > 0))
            bad = i;
    }
    if (!bad)
        return 0;
    // Which part to blame: the size most parts share is the full one, and a
    // part that differs from it with bytes still after it is the odd one.
    QMap<qint64, int> seen;
    for (qint32 i = 1; i < count; ++i) {
        if (sizes.value(i) > 0)
            ++seen[sizes.value(i)];
    }
    qint64 full = first;
    int most = 0;
    for (auto it = seen.cbegin(); it != seen.cend(); ++it) {
        if (it.value() >= most) {
            most = it.value();
            full = it.key();
        }
    }
    qint32 lastWithBytes = 0;
    for (qint32 i = 1; i <= count; ++i) {
        if (sizes.value(i) > 0)
            lastWithBytes = i;
    }
    for (qint32 i = 1; i <= count; ++i) {
        if (sizes.value(i) > full || (sizes.value(i) < full && i < lastWithBytes))
            return i;
    }
    return bad;
}

} // namespace

FileJoinTask::FileJoinTask(QObject *parent)
    : FileTask(parent)
{
}

FileJoinTask::~FileJoinTask() = default;

void FileJoinTask::setJoinedFile(const QString &dir, const QString &name)
{
    m_dir = dir;
    m_name = name;
}

void FileJoinTask::fail(qint32 code, const QString &text)
{
    resultCode = code;
    message = text;
}

void FileJoinTask::run()
{
    stepTaskBegin();
    doWork();
    stepTaskEnd();
}

void FileJoinTask::doWork()
{
    const QList<QTreeWidgetItem *> &rows = taskItems();
    if (rows.isEmpty()) {
        fail(-1, QStringLiteral("数据为空"));
        return;
    }
    // An empty folder would put the joined file at the root of the file system.
    if (m_dir.trimmed().isEmpty()) {
        fail(-2, QStringLiteral("没有指定合并后文件的目录"));
        return;
    }
    if (m_name.isEmpty()) {
        fail(-3, QStringLiteral("没有指定合并后文件的文件名"));
        return;
    }
    if (!checkRows())
        return;
    if (!QDir().mkpath(m_dir)) {
        fail(-2, QStringLiteral("无法创建合并后文件的目录"));
        return;
    }
    OutputFile out = output.create(nativeJoinPath(m_dir, m_name));
    if (!out.isOpen()) {
        fail(-3, QStringLiteral("无法创建合并后的文件：") + out.errorText());
        return;
    }

    // The whole size is taken on the disk at once: a disk too small fails
    // here, and the file lies in one piece, which the kernel copies into
    // faster than into blocks found one write at a time.
    if (!out.reserve(m_expectedSize)) {
        fail(-3, QStringLiteral("无法创建合并后的文件：") + out.errorText());
        return;
    }

    qint64 written = 0;
    for (QTreeWidgetItem *row : rows) {
        if (stopFlag.stopRequested()) {
            fail(1, QStringLiteral("手动中止任务。"));
            return;
        }
        resultCode = 0;
        message.clear();
        stepItemBegin(row);
        const FilePartInfo *part = partOf(row);
        if (part)
            appendPart(*part, out.handle(), &written);
        else
            fail(-4, QStringLiteral("无法读取分块的文件数据"));
        stepItemEnd(row);
        // The joined file would lack this row's bytes: nothing is saved.
        if (resultCode < 0) {
            if (part)
                message += QStringLiteral("：") + part->partName;
            return;
        }
    }
    // A file that changed size since the check leaves the reservation off by that much.
    if (written != m_expectedSize && !out.resize(written)) {
        fail(-3, QStringLiteral("无法保存合并后的文件：") + out.errorText());
        return;
    }
    if (!out.commit())
        fail(-3, QStringLiteral("无法保存合并后的文件：") + out.errorText());
}

void FileJoinTask::rejectRow(QTreeWidgetItem *row, qint32 code, const QString &text, const QString &fileName)
{
    if (row) {
        fail(code, text);
        stepItemBegin(row);
        stepItemEnd(row);
    }
    m_rejectCode = code;
    m_rejectMessage = text + QStringLiteral("：") + fileName;
}

bool FileJoinTask::checkRows()
{
    m_rejectCode = 0;
    m_expectedSize = 0;
    QStringList files;
    for (QTreeWidgetItem *row : taskItems()) {
        if (const FilePartInfo *part = partOf(row))
            files << part->partFilePath();
    }
    const QString joined = nativeJoinPath(m_dir, m_name);
    outputGuard = OutputGuard(files);
    // Which row is the joined file, known by identity as the guard knows it.
    const SourceSet joinedFile = outputGuard.isSource(joined) ? SourceSet({joined}) : SourceSet();

    struct Named
    {
        QTreeWidgetItem *row;
        const FilePartInfo *part;
        qint64 size;
    };
    QMap<qint32, Named> named; // the parts of a set read from a part-file name, by index
    FilePartInfo setName;

    for (QTreeWidgetItem *row : taskItems()) {
        const FilePartInfo *part = partOf(row);
        if (!part) {
            rejectRow(row, -4, QStringLiteral("无法读取分块的文件数据"), row->text(0));
            continue;
        }
        const QFileInfo info(part->partFilePath());
        if (!info.exists()) {
            rejectRow(row, -8,
                      part->fromPartName ? QStringLiteral("缺少分块文件") : QStringLiteral("找不到要合并的文件"),
                      part->partName);
        } else if (!info.isFile()) {
            rejectRow(row, -4, QStringLiteral("无法读取分块的文件数据（不是普通文件）"), part->partName);
        } else if (joinedFile.contains(part->partFilePath())) {
            rejectRow(row, -7, QStringLiteral("合并后的文件不能是要合并的文件"), part->partName);
        }
        if (info.isFile())
            m_expectedSize += info.size();
        FilePartInfo parsed;
        if (part->fromPartName && parsed.parsePartFileName(part->partFilePath()) == 0) {
            named.insert(parsed.index, Named{row, part, info.exists() ? info.size() : -1});
            setName = parsed;
        }
    }

    if (!named.isEmpty()) {
        // A row taken out of the list leaves a gap in the set as surely as a missing file.
        bool whole = true;
        for (qint32 i = 1; i <= setName.count; ++i) {
            if (!named.contains(i)) {
                rejectRow(nullptr, -8, QStringLiteral("缺少分块文件"),
                          makePartFileName(setName.entireName, setName.count, i));
                whole = false;
            }
        }
        // A split writes full parts, then at most one shorter one, then empty
        // ones; anything else is a part cut short or one of another set.
        if (whole && m_rejectCode == 0) {
            QMap<qint32, qint64> sizes;
            for (auto it = named.cbegin(); it != named.cend(); ++it)
                sizes.insert(it.key(), it.value().size);
            const qint32 wrong = misfitPart(sizes, setName.count);
            if (wrong > 0)
                rejectRow(named[wrong].row, -9, QStringLiteral("分块文件的大小与同组分块不符"),
                          named[wrong].part->partName);
        }
    }

    if (m_rejectCode == 0)
        return true;
    fail(m_rejectCode, m_rejectMessage);
    return false;
}

void FileJoinTask::appendPart(const FilePartInfo &part, int out, qint64 *outOffset)
{
    SourceFile in;
    if (!in.open(part.partFilePath())) {
        fail(-4, QStringLiteral("无法读取分块的文件数据：") + in.errorString());
        return;
    }
    const qint64 noted = in.size();
    qint64 copied = 0;
    const ByteCopier::Status status = m_copier.copy(in.handle(), 0, out, *outOffset, noted, &copied);
    const int error = errno;
    *outOffset += copied;
    if (status == ByteCopier::WriteFailed) {
        fail(-5, QStringLiteral("数据无法写入到合并文件中：") + fileErrorText(nativeJoinPath(m_dir, m_name), error));
        return;
    }
    char probe = 0;
    if (status != ByteCopier::Done || ::pread(in.handle(), &probe, 1, noted) != 0)
        fail(-6, QStringLiteral("数据没有全部写入到合并文件中"));
}

// Meta-object compiled here, not in one shared object: the jobs then link without the forms.
#include "moc_filejointask.cpp"
