#include "tools/text/textjointask.h"

#include "ui/filetreeitem.h"
#include "util/pathutil.h"
#include "util/sourcefile.h"

TextJoinTask::TextJoinTask(QObject *parent)
    : FileTask(parent)
{
}

TextJoinTask::~TextJoinTask() = default;

void TextJoinTask::run()
{
    stepTaskBegin();
    doWork();
    stepTaskEnd();
}

bool TextJoinTask::endWith(const QString &failure)
{
    resultCode = -1;
    message = failure;
    return false;
}

void TextJoinTask::doWork()
{
    resultCode = 0;
    message.clear();
    const QString target = config.EntireFile;
    if (target.trimmed().isEmpty()) {
        endWith(QStringLiteral("没有选择合并后的新文件。"));
        return;
    }
    // The joined file replaces its target at the end: were that one of the
    // sources, the source would be lost.
    QStringList sources;
    for (const QTreeWidgetItem *row : taskItems())
        sources << rowFilePath(row);
    outputGuard = OutputGuard(sources);
    if (outputGuard.isSource(target)) {
        endWith(QStringLiteral("合并后的文件不能是要合并的文件之一：%1").arg(nativeSeparators(target)));
        return;
    }
    if (io.openOutput(output, target, QStringLiteral("UTF-8")) != 0) {
        endWith(io.errorString());
        return;
    }
    // Only regular files are read ahead: a pipe would hold its reader.
    QStringList readable;
    for (const QString &source : qAsConst(sources)) {
        if (SourceFile::problemWith(source).isEmpty())
            readable << source;
    }
    io.expectInputs(readable);
    if (config.FileHeadAddText && io.writeText(config.FileHeadText) < 0) {
        endWith(io.errorString());
        return;
    }
    for (QTreeWidgetItem *row : taskItems()) {
        if (stopFlag.stopRequested()) {
            // A join cut short is not the file asked for: nothing is saved.
            io.discardOutput();
            resultCode = 1;
            message = QStringLiteral("合并已中止，合并后的文件没有保存。");
            return;
        }
        stepItemBegin(row);
        const bool joined = joinFile(rowFilePath(row));
        stepItemEnd(row);
        if (!joined) {
            io.discardOutput();
            message += QStringLiteral("。合并后的文件没有保存。");
            return;
        }
    }
    if (config.FileTailAddText && io.writeText(config.FileTailText) < 0) {
        io.discardOutput();
        endWith(io.errorString());
        return;
    }
    if (io.closeOutput() != 0)
        endWith(io.errorString());
}

bool TextJoinTask::joinFile(const QString &path)
{
    if (io.openInput(path) != 0)
        return endWith(io.errorString());
    const bool ok = (!config.PartHeadAddText || io.writeText(config.PartHeadText) >= 0) && io.copyAll() >= 0
                    && (!config.PartTailAddText || io.writeText(config.PartTailText) >= 0);
    io.closeInput();
    return ok || endWith(io.errorString());
}

// Meta-object compiled here, not in one shared object: the jobs then link without the forms.
#include "moc_textjointask.cpp"
