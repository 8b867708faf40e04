#include "tools/text/textsplittask.h"

#include "tools/text/textsplitter.h"
#include "ui/filetreeitem.h"

TextSplitTask::TextSplitTask(QObject *parent)
    : FileTask(parent)
{
}

TextSplitTask::~TextSplitTask() = default;

void TextSplitTask::run()
{
    stepTaskBegin();
    QStringList sources;
    for (const QTreeWidgetItem *row : taskItems())
        sources << rowFilePath(row);
    outputGuard = OutputGuard(sources);
    QString firstFailure;
    const qint32 failures = forEachRow([this, &firstFailure](const QTreeWidgetItem *row) {
        config.File = rowFilePath(row);
        doWork();
        if (resultCode < 0 && firstFailure.isEmpty())
            firstFailure = message;
    });
    // The status line tells of any file that failed, not only of the last one.
    resultCode = failures > 0 ? -1 : 0;
    if (failures == 0)
        message.clear();
    else if (failures == 1)
        message = firstFailure;
    else
        message = QStringLiteral("%1个文件没有分割，原因见列表中的红色状态。").arg(failures);
    stepTaskEnd();
}

void TextSplitTask::doWork()
{
    TextSplitter splitter(config);
    splitter.setStopFlag(stopFlag);
    splitter.setOutputGuard(&outputGuard);
    qint32 r = splitter.checkOptions();
    if (r == 0)
        r = splitter.load();
    if (r == 0)
        r = splitter.split();
    splitter.closeSource();
    if (r < 0) {
        resultCode = -1;
        message = splitter.errorString();
    }
}
