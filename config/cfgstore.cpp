#include "config/cfgstore.h"

#include "util/pathutil.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include <unistd.h>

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

namespace {
// Both load and save begin here; whether the folder could be made shows
// only later, when the file is opened.
QString locate(const QString &fileName)
{
    const QString folder = CfgStore::profileFolder();
    QDir().mkpath(folder);
    return joinPath(folder, fileName);
}

template<typename Section>
void readSection(const QJsonObject &top, const char *key, Section &section)
{
    section.readJson(top.value(QLatin1String(key)).toObject());
}

template<typename Section>
void writeSection(QJsonObject &top, const char *key, Section &section)
{
    QJsonObject o;
    section.writeJson(o);
    top.insert(QLatin1String(key), o);
}
} // namespace

qint32 CfgStore::load(const QString &fileName)
{
    QFile file(locate(fileName));
    QByteArray bytes;
    if (file.open(QIODevice::ReadOnly))
        bytes = file.readAll();
    // Anything but an object, a parse error included, reads as an empty object.
    const QJsonObject top = QJsonDocument::fromJson(bytes).object();
    readSection(top, "fileSplit", fileSplit);
    readSection(top, "fileJoin", fileJoin);
    readSection(top, "textSplit", textSplit);
    readSection(top, "textJoin", textJoin);
    readSection(top, "excelSplit", excelSplit);
    readSection(top, "excelJoin", excelJoin);
    readSection(top, "wordSplit", wordSplit);
    readSection(top, "wordJoin", wordJoin);
    readSection(top, "pdfSplit", pdfSplit);
    readSection(top, "pdfJoin", pdfJoin);
    return 0;
}

qint32 CfgStore::save(const QString &fileName)
{
    const QString path = locate(fileName);
    QJsonObject top;
    writeSection(top, "fileSplit", fileSplit);
    writeSection(top, "fileJoin", fileJoin);
    writeSection(top, "textSplit", textSplit);
    writeSection(top, "textJoin", textJoin);
    writeSection(top, "excelSplit", excelSplit);
    writeSection(top, "excelJoin", excelJoin);
    writeSection(top, "wordSplit", wordSplit);
    writeSection(top, "wordJoin", wordJoin);
    writeSection(top, "pdfSplit", pdfSplit);
    writeSection(top, "pdfJoin", pdfJoin);
    // Qt's indented form is the file's form: keys in code-unit order, four
    // blanks a level, empty arrays on two lines, "}\n" at the end.
    const QByteArray bytes = QJsonDocument(top).toJson(QJsonDocument::Indented);

    // A full disk or a crash while writing must not cost the options of
    // every tool: write beside the file and replace it only when complete.
    // commit() overlooks a failed flush of the write buffer and an fsync
    // error, so both are checked here first.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return -1;
    if (file.write(bytes) != bytes.size() || !file.flush() || ::fsync(file.handle()) != 0) {
        file.cancelWriting();
        return -1;
    }
    return file.commit() ? 0 : -1;
}
