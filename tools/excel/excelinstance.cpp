#include "tools/excel/excelinstance.h"

#include "util/pathutil.h"

#include <QDebug>
#include <QFileInfo>

namespace {

// What the office layer refuses itself, before the office writes anything,
// told in the user's words. Its other failures carry nothing a user can act
// on; the log keeps them.
QString refusalReason(const QString &said, const QString &path)
{
    if (said.startsWith(QLatin1String("no file format for ")))
        return QStringLiteral("不能保存为.%1格式，这种格式存不下整个工作簿").arg(QFileInfo(path).suffix());
    if (said.startsWith(QLatin1String("more rows or columns than the .xls format holds")))
        return QStringLiteral("表格超出了.xls格式的65536行或256列");
    return QString();
}

} // namespace

ExcelInstance::~ExcelInstance()
{
    if (m_started && !m_ended)
        endInstance();
}

void ExcelInstance::fail(const QString &text)
{
    qInfo().noquote() << text << application.lastError();
    if (failure.isEmpty())
        failure = text;
}

QString ExcelInstance::withReason(const QString &path, const QString &why) const
{
    QString reason = why.isEmpty() ? application.fileFailure() : why;
    if (reason.isEmpty())
        reason = refusalReason(application.lastError(), path);
    return reason.isEmpty() ? nativeSeparators(path) : QStringLiteral("%1（%2）").arg(nativeSeparators(path), reason);
}

qint32 ExcelInstance::startInstance()
{
    m_started = true;
    QString error;
    application = ExcelApplication::create(&error);
    if (application.isNull()) {
        qInfo().noquote() << error;
        failure = QStringLiteral("无法启动Excel进程。");
        return -1;
    }
    application.setVisible(false);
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
