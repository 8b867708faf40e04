/*
 * Runs the built job runner as its own process on a section written to disk as JSON, and folds the
 * outcome into one int: the runner's exit code, or a negative code for a failure on the test's
 * side.
 */
#include "support/runnerdriver.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QProcess>

QString jobRunnerPath()
{
    // The runner counts as built only when this file under TESSELLON_BINARY_DIR is executable.
    const QString runner = qEnvironmentVariable("TESSELLON_BINARY_DIR") + QStringLiteral("/tessellon-run");
    return QFileInfo(runner).isExecutable() ? runner : QString();
}

int runJobRunner(const QString &folder, const QString &key, const QJsonObject &section, const QStringList &files,
                 QStringList *lines, int timeoutMs)
{
    const QString json = folder + QLatin1Char('/') + key + QStringLiteral(".json");
    QFile f(json);
    if (!f.open(QIODevice::WriteOnly))
        return -100;
    f.write(QJsonDocument(section).toJson());
    f.close();
    QProcess p;
    p.start(jobRunnerPath(), QStringList{key, json} + files);
    if (!p.waitForFinished(timeoutMs))
        return -101;
    if (lines)
        *lines = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -102;
}
