/*
 * Turns each task step into one tab-separated line on standard output, flushed at once so a reader
 * sees it as it happens. It marks the run as failed when a row's or the job's end step carries a
 * negative result, and ends the event loop at the job's end.
 */
#include "bench/tessellon-run/stepprinter.h"

#include "task/taskobject.h"

#include <QCoreApplication>

#include <cstdio>

StepPrinter::StepPrinter(QHash<QTreeWidgetItem *, QString> rowPaths, QObject *parent)
    : QObject(parent)
    , m_rowPaths(std::move(rowPaths))
{
}

void StepPrinter::onStep(TaskObject &info)
{
    QString line = QString::number(info.stepCode) + QLatin1Char('\t') + QString::number(info.resultCode)
                   + QLatin1Char('\t') + QString(info.message).replace(QLatin1Char('\n'), QLatin1Char(' '));
    if (info.stepData)
        line += QLatin1Char('\t') + m_rowPaths.value(info.stepData);
    std::fputs(line.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);

    if ((info.stepCode == StepItemEnd || info.stepCode == StepTaskEnd) && info.resultCode < 0)
        m_failed = true;
    if (info.stepCode == StepTaskEnd)
        QCoreApplication::exit(0);
}
