#include "tools/word/wordworker.h"

#include <QDebug>

WordWorker::~WordWorker()
{
    if (m_started && !m_ended)
        quit();
}

qint32 WordWorker::startInstance()
{
    m_started = true;
    m_ended = false;
    application = WordApplication::create();
    if (application.isNull())
        return -1;
    application.setVisible(false);
    application.setDisplayAlerts(0);
    qInfo().noquote() << QStringLiteral("启动word进程。");
    documents = application.documents();
    if (documents.isNull())
        return -1;
    return 0;
}

qint32 WordWorker::startNew()
{
    if (startInstance() != 0)
        return -1;
    document = documents.add();
    if (document.isNull())
        return -1;
    qInfo().noquote() << QStringLiteral("新建文档。");
    return 0;
}

qint32 WordWorker::saveAsAndQuit(const QString &path)
{
    if (!document.isNull()) {
        document.saveAs(path);
        document.close();
        document.clear();
    }
    endInstance();
    return 0;
}

qint32 WordWorker::open(const QString &path, const QString &password)
{
    if (startInstance() != 0)
        return -1;
    document = documents.open(path, password);
    if (document.isNull())
        return -1;
    qInfo().noquote() << QStringLiteral("打开源文件：") << path;
    return 0;
}

void WordWorker::quit()
{
    if (!document.isNull()) {
        document.close();
        document.clear();
    }
    endInstance();
}

void WordWorker::endInstance()
{
    if (m_ended)
        return;
    m_ended = true;
    if (!documents.isNull()) {
        documents.close();
        documents.clear();
    }
    if (!application.isNull()) {
        application.quit();
        application.clear();
    }
    qInfo().noquote() << QStringLiteral("停止word进程。");
}
