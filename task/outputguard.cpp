/*
 * Refuses a path that is one of the job's sources or an output this job has already put in place.
 */
#include "task/outputguard.h"

OutputGuard::OutputGuard(const QStringList &sources)
    : m_sources(sources)
{
}

QString OutputGuard::check(const QString &path) const
{
    const FileIdentity id = FileIdentity::ofPath(path);
    // When the path has no valid identity, as for a file that does not exist yet, the sources are
    // matched by name instead.
    if (id.valid ? m_sources.contains(id) : m_sources.contains(path))
        return QStringLiteral("输出文件是列表中要处理的文件，不能覆盖");
    if (id.valid && m_linked.contains(id))
        return QStringLiteral("这个名称指向本次任务已写出的文件（同名，或只差大小写，或是链接），不能覆盖");
    return QString();
}

void OutputGuard::record(const FileIdentity &linked)
{
    if (linked.valid)
        m_linked.insert(linked);
}
