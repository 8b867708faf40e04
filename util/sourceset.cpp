/*
 * Records source paths by file identity when one can be read, and otherwise by canonical path.
 * contains() checks identity first and falls back to the canonical form only when some path was
 * stored that way.
 */
#include "util/sourceset.h"

#include <QFileInfo>

SourceSet::SourceSet(const QStringList &paths)
{
    for (const QString &path : paths)
        add(path);
}

void SourceSet::add(const QString &path)
{
    const FileIdentity id = FileIdentity::ofPath(path);
    if (id.valid) {
        m_ids.insert(id);
        return;
    }
    // The canonical path is empty for a path naming no existing file, so such a path is not
    // recorded.
    const QString canonical = QFileInfo(path).canonicalFilePath();
    if (!canonical.isEmpty())
        m_canonical.insert(canonical);
}

bool SourceSet::contains(const QString &path) const
{
    const FileIdentity id = FileIdentity::ofPath(path);
    if (id.valid && m_ids.contains(id))
        return true;
    // With no canonical entries there is nothing to compare, so the path is not resolved.
    if (m_canonical.isEmpty())
        return false;
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return !canonical.isEmpty() && m_canonical.contains(canonical);
}
