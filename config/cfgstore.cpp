#include "config/cfgstore.h"

#include "util/pathutil.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QSaveFile>

namespace {
CfgStore *g_store = nullptr;
QString g_profileFolder;
} // namespace

CfgStore *CfgStore::instance(qint32 recreate)
{
    if (recreate > 0)
        release();
    if (!g_store)
        g_store = new CfgStore;
    return g_store;
}

qint32 CfgStore::release()
{
    if (!g_store)
        return 0;
    delete g_store;
    g_store = nullptr;
    return 1;
}

QString CfgStore::profileFolder()
{
    if (!g_profileFolder.isEmpty())
        return g_profileFolder;
    return joinPath(QCoreApplication::applicationDirPath(), QStringLiteral("profile"));
}

void CfgStore::setProfileFolder(const QString &folder)
{
    g_profileFolder = folder;
}

// Placeholder: the exact file form comes with the store's own work.
qint32 CfgStore::load(const QString &)
{
    return 0;
}

qint32 CfgStore::save(const QString &)
{
    return -1;
}
