#include "office/officeprofile.h"

#include "office/officeprocess.h"
#include "office/officeruntime.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>

#include <cerrno>
#include <csignal>
#include <memory>
#include <unistd.h>

namespace {

const char *const basePrefix = "tessellon-office-";

// The per-run folder holding the prepared profile and the instances' copies,
// removed when the program ends normally; guarded by its mutex.
struct ProfileBase
{
    QMutex mutex;
    std::unique_ptr<QTemporaryDir> dir;
    QString templateDir;
    QString preparedFor; // the office program the template was made with
    bool prepared = false;
    quint32 instances = 0;
};

ProfileBase &base()
{
    static ProfileBase b;
    return b;
}

// Folders of runs that crashed before removing theirs.
void removeStaleBases()
{
    const QRegularExpression name(QStringLiteral("^%1(\\d+)-").arg(QLatin1String(basePrefix)));
    const QFileInfoList entries = QDir(QDir::tempPath()).entryInfoList(
        {QLatin1String(basePrefix) + QLatin1Char('*')}, QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QFileInfo &entry : entries) {
        const QRegularExpressionMatch m = name.match(entry.fileName());
        if (!m.hasMatch() || entry.ownerId() != getuid())
            continue;
        const pid_t pid = m.captured(1).toInt();
        if (pid > 0 && pid != getpid() && ::kill(pid, 0) != 0 && errno == ESRCH)
            QDir(entry.absoluteFilePath()).removeRecursively();
    }
}

bool copyTree(const QString &from, const QString &to)
{
    if (!QDir().mkpath(to))
        return false;
    QDirIterator it(from, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    const QDir source(from);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString target = to + QLatin1Char('/') + source.relativeFilePath(path);
        const QFileInfo info = it.fileInfo();
        if (info.isSymLink())
            continue;
        if (info.isDir()) {
            if (!QDir().mkpath(target))
                return false;
        } else if (!QFile::copy(path, target)) {
            return false;
        }
    }
    return true;
}

bool ensureBase(ProfileBase &b)
{
    if (b.dir)
        return b.dir->isValid();
    removeStaleBases();
    b.dir = std::make_unique<QTemporaryDir>(
        QDir::tempPath() + QLatin1Char('/') + QLatin1String(basePrefix) + QString::number(getpid()) + QStringLiteral("-XXXXXX"));
    return b.dir->isValid();
}

// The office's own version, as its configuration states it ("7.4").
QString officeVersion()
{
    QFile xcd(OfficeRuntime::programDir() + QStringLiteral("/../share/registry/main.xcd"));
    if (!xcd.open(QIODevice::ReadOnly))
        return QString();
    const QString text = QString::fromUtf8(xcd.readAll());
    const QRegularExpression version(QStringLiteral("oor:name=\"ooSetupVersion\">\\s*<value>([^<]+)</value>"));
    return version.match(text).captured(1);
}

// Settles what every instance would otherwise redo or trip over:
// - an office that finds no record of having run this version before runs
//   its graphics self-tests, seconds at every start of a headless instance,
//   which never records it;
// - lock files: a private instance needs none, and with them a second
//   instance could not open a file the first has open (nothing may ask
//   whether to open it read-only), and a killed one would leave them behind.
bool settleProfile(const QString &profile)
{
    QFile file(profile + QStringLiteral("/user/registrymodifications.xcu"));
    if (!file.open(QIODevice::ReadWrite))
        return false;
    QString xml = QString::fromUtf8(file.readAll());
    const int end = xml.lastIndexOf(QStringLiteral("</oor:items>"));
    if (end < 0)
        return false;
    QString items;
    const QString version = officeVersion();
    if (!version.isEmpty()) {
        items += QStringLiteral("<item oor:path=\"/org.openoffice.Setup/Product\"><prop oor:name=\"ooSetupLastVersion\" "
                                "oor:op=\"fuse\"><value>%1</value></prop></item>\n").arg(version.toHtmlEscaped());
    }
    for (const char *name : {"UseLocking", "UseDocumentSystemFileLocking", "UseDocumentOOoLockFile"}) {
        items += QStringLiteral("<item oor:path=\"/org.openoffice.Office.Common/Misc\"><prop oor:name=\"%1\" "
                                "oor:op=\"fuse\"><value>false</value></prop></item>\n").arg(QLatin1String(name));
    }
    xml.insert(end, items);
    file.resize(0);
    file.seek(0);
    return file.write(xml.toUtf8()) > 0;
}

// Lets the office fill an empty profile once, so every instance skips that work.
void prepareTemplate(ProfileBase &b)
{
    const QString program = OfficeRuntime::officeProgram();
    if (b.prepared && b.preparedFor == program)
        return;
    b.prepared = true;
    b.preparedFor = program;
    const QString dir = b.dir->path() + QStringLiteral("/template");
    QDir(dir).removeRecursively();
    b.templateDir.clear();
    if (!QDir().mkpath(dir))
        return;
    OfficeProcess process;
    const QStringList args = {QStringLiteral("--headless"), QStringLiteral("--invisible"),
                              QStringLiteral("--norestore"), QStringLiteral("--nologo"),
                              QStringLiteral("--nolockcheck"), QStringLiteral("--nodefault"),
                              QStringLiteral("-env:UserInstallation=") + OfficeProfile::installationUrl(dir),
                              QStringLiteral("--terminate_after_init")};
    if (!process.start(program, args))
        return;
    if (!process.waitForExit(60000)) {
        process.kill();
        return;
    }
    if (QFileInfo::exists(dir + QStringLiteral("/user")) && settleProfile(dir))
        b.templateDir = dir;
}

} // namespace

QString OfficeProfile::create()
{
    ProfileBase &b = base();
    QMutexLocker lock(&b.mutex);
    if (!ensureBase(b))
        return QString();
    prepareTemplate(b);
    const QString folder = b.dir->path() + QStringLiteral("/instance-") + QString::number(++b.instances);
    QDir(folder).removeRecursively();
    if (!b.templateDir.isEmpty()) {
        if (copyTree(b.templateDir, folder))
            return folder;
        QDir(folder).removeRecursively();
    }
    return QDir().mkpath(folder) ? folder : QString();
}

void OfficeProfile::remove(const QString &folder)
{
    if (!folder.isEmpty())
        QDir(folder).removeRecursively();
}

QString OfficeProfile::installationUrl(const QString &folder)
{
    return QUrl::fromLocalFile(folder).toString(QUrl::FullyEncoded);
}
