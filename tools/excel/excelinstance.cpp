/*
 * Starts and ends the hidden office instance that the Excel jobs share, and records their first
 * failure. startInstance must come first. endInstance runs only once, closing the workbooks before
 * quitting, and the destructor calls it for a started instance that was never ended.
 */
#include "tools/excel/excelinstance.h"

#include "util/pathutil.h"

#include <QDebug>

ExcelInstance::~ExcelInstance()
{
    // Also covers a start that failed halfway, since endInstance skips whatever objects are null.
    if (m_started && !m_ended)
        endInstance();
}

void ExcelInstance::fail(const QString &text)
{
    qInfo().noquote() << text << application.lastError();
    // Later failures are only logged, so the user sees the first cause rather than its follow-ups.
    if (failure.isEmpty())
        failure = text;
}

QString ExcelInstance::withReason(const QString &path, const QString &why) const
{
    const QString reason = why.isEmpty() ? application.fileFailure() : why;
    return reason.isEmpty() ? nativeSeparators(path) : QStringLiteral("%1（%2）").arg(nativeSeparators(path), reason);
}

qint32 ExcelInstance::startInstance()
{
    // Set before anything can fail, so that the destructor still cleans up after a failed start.
    m_started = true;
    QString error;
    application = ExcelApplication::create(&error);
    if (application.isNull()) {
        qInfo().noquote() << error;
        failure = QStringLiteral("无法启动Excel进程。");
        return -1;
    }
    application.setVisible(false);
    // With alerts off, no office dialog can wait on a user who cannot see the hidden instance.
    application.setDisplayAlerts(false);
    qInfo().noquote() << QStringLiteral("启动excel进程。");
    workbooks = application.workbooks();
    if (workbooks.isNull()) {
        fail(QStringLiteral("无法启动Excel进程。"));
        return -1;
    }
    return 0;
}

void ExcelInstance::endInstance()
{
    if (m_ended)
        return;
    // Marked first, so a second call, or the destructor after an explicit call, does nothing.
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
