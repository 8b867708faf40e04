#include "tools/excel/exceljoinworker.h"

#include <QDebug>

ExcelJoinWorker::~ExcelJoinWorker()
{
    // A job that never reached finish (it cannot, short of a bug) still
    // leaves no office behind; nothing is saved then.
    if (m_started && !m_ended) {
        destination.clear();
        outputSheets.clear();
        output.clear();
        endInstance();
    }
}

qint32 ExcelJoinWorker::start()
{
    m_started = true;
    application = ExcelApplication::create();
    if (application.isNull())
        return -1;
    application.setVisible(false);
    application.setDisplayAlerts(false);
    qInfo().noquote() << QStringLiteral("启动excel进程。");
    workbooks = application.workbooks();
    if (workbooks.isNull())
        return -1;

    output = workbooks.add();
    if (output.isNull())
        return -1;
    outputSheets = output.worksheets();
    if (outputSheets.isNull())
        return -1;
    const int n = outputSheets.count();
    for (int i = 1; i < n; ++i) {
        ExcelWorksheet first = outputSheets.item(1);
        if (!first.isNull())
            first.remove();
    }
    destination = outputSheets.item(1);
    if (destination.isNull())
        return -1;
    return 0;
}

void ExcelJoinWorker::finish()
{
    if (m_ended)
        return;
    if (!destination.isNull()) {
        if (bySheet)
            destination.remove();
        destination.clear();
    }
    outputSheets.clear();
    if (!output.isNull()) {
        output.saveAs(section.EntireFile);
        output.close();
        qInfo().noquote() << QStringLiteral("生成合并后的文件：") << section.EntireFile;
        output.clear();
    }
    endInstance();
}

void ExcelJoinWorker::endInstance()
{
    m_ended = true;
    if (!workbooks.isNull()) {
        workbooks.close();
        workbooks.clear();
    }
    if (!application.isNull()) {
        application.quit();
        application.clear();
    }
    qInfo().noquote() << QStringLiteral("停止excel进程。");
}
