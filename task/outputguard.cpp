#include "task/outputguard.h"

#include <QDir>
#include <QFileInfo>

OutputGuard::OutputGuard(const QStringList &sources)
    : m_sources(sources)
{
}

QString OutputGuard::keyOf(const QString &path)
{
    // The folder by its identity and the name as it stands, so another
    // spelling of the folder names the same output even before it exists.
    const QFileInfo info(path);
    const FileIdentity folder = FileIdentity::ofPath(info.absolutePath());
    if (folder.valid)
        return QStringLiteral("%1:%2/").arg(folder.device).arg(folder.inode) + info.fileName();
    return QDir::cleanPath(info.absoluteFilePath());
}

QString OutputGuard::check(const QString &path) const
{
    const FileIdentity id = FileIdentity::ofPath(path);
    if (id.valid ? m_sources.contains(id) : m_sources.contains(path))
        return QStringLiteral("输出文件是列表中要处理的文件，不能覆盖");
    if (id.valid && m_linked.contains(id))
        return QStringLiteral("这个名称指向本次任务已写出的文件（同名，或只差大小写，或是链接），不能覆盖");
    if (!m_claimed.isEmpty() && m_claimed.contains(keyOf(path)))
        return QStringLiteral("输出文件与本次任务已写出的文件同名，不能覆盖");
    return QString();
}

void OutputGuard::record(const FileIdentity &linked)
{
    if (linked.valid)
        m_linked.insert(linked);
}

void OutputGuard::claim(const QString &path)
{
    m_claimed.insert(keyOf(path));
}

QString OutputGuard::admit(const QString &path)
{
    const QString why = check(path);
    if (why.isEmpty())
        claim(path);
    return why;
}
