/*
 * Hands out a job's temporary outputs. Each target is first put to the guard, then its folder is
 * swept once of dead temporaries, and only a file or folder that opened gets a callback that
 * records its final identity with the guard.
 */
#include "task/outputpath.h"

#include "util/finalname.h"
#include "util/temporaryfiles.h"

#include <QFile>

OutputPath::OutputPath(OutputGuard *guard)
    : m_guard(guard)
{
}

QString OutputPath::check(const QString &target) const
{
    return m_guard ? m_guard->check(target) : QString();
}

void OutputPath::sweep(const QString &target)
{
    const QString folder = QFile::decodeName(folderOfTarget(QFile::encodeName(target)));
    const FileIdentity id = FileIdentity::ofPath(folder);
    // Folders are known by identity, so two spellings of one folder are swept once; a folder
    // without a valid identity is never swept.
    if (!id.valid || m_swept.contains(id))
        return;
    m_swept.insert(id);
    removeDeadTemporaries(folder);
}

OutputFile OutputPath::create(const QString &target, ExistingFile existing)
{
    OutputFile file;
    const QString refused = check(target);
    if (!refused.isEmpty()) {
        file.refuse(target, refused);
        return file;
    }
    sweep(target);
    // Only an opened output with a guard reports its identity, so a failed open claims no name.
    if (file.open(target, existing) && m_guard)
        file.setOnLinked([guard = m_guard](const FileIdentity &id) { guard->record(id); });
    return file;
}

OutputFolder OutputPath::createFolder(const QString &target, ExistingFile existing)
{
    OutputFolder folder;
    const QString refused = check(target);
    if (!refused.isEmpty()) {
        folder.refuse(target, refused);
        return folder;
    }
    sweep(target);
    if (folder.open(target, existing) && m_guard)
        folder.setOnLinked([guard = m_guard](const FileIdentity &id) { guard->record(id); });
    return folder;
}
