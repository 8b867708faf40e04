#include "util/sourceset.h"

#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace {

bool identityOf(const QString &path, QPair<quint64, quint64> *id)
{
    struct stat st;
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &st) != 0)
        return false;
    *id = qMakePair(quint64(st.st_dev), quint64(st.st_ino));
    return true;
}

} // namespace

SourceSet::SourceSet(const QStringList &paths)
{
    for (const QString &path : paths)
        add(path);
}

void SourceSet::add(const QString &path)
{
    QPair<quint64, quint64> id;
    if (identityOf(path, &id)) {
        m_ids.insert(id);
        return;
    }
    const QString canonical = QFileInfo(path).canonicalFilePath();
    if (!canonical.isEmpty())
        m_canonical.insert(canonical);
}

bool SourceSet::contains(const QString &path) const
{
    QPair<quint64, quint64> id;
    if (identityOf(path, &id) && m_ids.contains(id))
        return true;
    if (m_canonical.isEmpty())
        return false;
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return !canonical.isEmpty() && m_canonical.contains(canonical);
}
