#pragma once

#include <QJsonObject>
#include <QStringList>

/// The job runner of the build, or empty when it is not built.
QString jobRunnerPath();

/// Runs the job runner on a section, written as KEY.json into folder, and
/// on files. Returns its exit code, -100 when the section could not be
/// written, -101 when the runner did not end in time, -102 when it crashed;
/// lines gets what it printed, a step a line.
int runJobRunner(const QString &folder, const QString &key, const QJsonObject &section, const QStringList &files,
                 QStringList *lines = nullptr, int timeoutMs = 120000);
