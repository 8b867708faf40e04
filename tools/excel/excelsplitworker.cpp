#include "tools/excel/excelsplitworker.h"

#include "office/excelworkbook.h"
#include "util/pathutil.h"

#include <QDebug>

ExcelSplitWorker::~ExcelSplitWorker()
{
    if (m_started && !m_ended)
        stop();
}

qint32 ExcelSplitWorker::start()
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

    // The source stays open in the instance until stop closes every workbook.
    ExcelWorkbook source = workbooks.open(section.File);
    if (source.isNull())
        return -1;
    qInfo().noquote() << QStringLiteral("打开源文件：") << section.File;
    sourceSheets = source.worksheets();
    if (sourceSheets.isNull())
        return -1;
    nameParts();
    return 0;
}

void ExcelSplitWorker::stop()
{
    if (m_ended)
        return;
    m_ended = true;
    sourceSheets.clear();
    sheet.clear();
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

void ExcelSplitWorker::nameParts()
{
    fileName = fileNameOf(section.File);
    baseName = removeSuffix(fileName);
    suffix = fileSuffix(fileName);
}
