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
    const qint32 failures = forEachRow([this](const QTreeWidgetItem *row) {
        config.File = rowFilePath(row);
        doWork();
    });
    endAfterRows(failures);
    stepTaskEnd();
}

void TextSplitTask::doWork()
{
    TextSplitter splitter(config);
    splitter.setStopFlag(stopFlag);
    splitter.setOutputPath(&output);
    qint32 r = splitter.checkOptions();
    if (r == 0)
        r = splitter.load();
    bool stopped = false;
    if (r == 0) {
        r = splitter.split();
        stopped = r == 1;
    }
    splitter.closeSource();
    if (r < 0) {
        resultCode = -1;
        message = splitter.errorString();
    } else if (stopped) {
        // The row tells that its set of parts is not whole.
        resultCode = 1;
        message = splitter.errorString();
    }
}

// Meta-object compiled here, not in one shared object: the jobs then link without the forms.
#include "moc_textsplittask.cpp"
