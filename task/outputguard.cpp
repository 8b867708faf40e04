#include "task/outputguard.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

OutputGuard::OutputGuard(const QStringList &sources)
    : m_sources(sources)
{
}

QString OutputGuard::keyOf(const QString &path)
{
    // The folder by its identity and the name as it stands, so another
    // spelling of the folder names the same output even before it exists.
    const QFileInfo info(path);
    struct stat st;
    if (::stat(QFile::encodeName(info.absolutePath()).constData(), &st) == 0)
        return QStringLiteral("%1:%2/").arg(quint64(st.st_dev)).arg(quint64(st.st_ino)) + info.fileName();
    return QDir::cleanPath(info.absoluteFilePath());
}

QString OutputGuard::check(const QString &path) const
{
    if (m_sources.contains(path))
        return QStringLiteral("输出文件是列表中要处理的文件，不能覆盖");
    if (m_written.contains(keyOf(path)))
        return QStringLiteral("输出文件与本次任务已写出的文件同名，不能覆盖");
    return QString();
}

void OutputGuard::claim(const QString &path)
{
    m_written.insert(keyOf(path));
}

QString OutputGuard::admit(const QString &path)
{
    const QString why = check(path);
    if (why.isEmpty())
        claim(path);
    return why;
}
