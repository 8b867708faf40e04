/*
 * Wraps an OutputFolder: begin clears the last error, sweeps dead temporaries from the folder that
 * folderOfTarget gives for the target, opens the folder and hands out its path; finish commits,
 * abandon discards, copying the folder's reason on failure.
 */
#include "util/stagedoutput.h"

#include "util/finalname.h"
#include "util/outputfolder.h"
#include "util/temporaryfiles.h"

#include <QFile>

StagedOutput::StagedOutput(const QString &targetPath)
    : m_target(targetPath)
{
}

bool StagedOutput::begin(QString *path)
{
    m_error.clear();
    removeDeadTemporaries(QFile::decodeName(folderOfTarget(QFile::encodeName(m_target))));
    if (!m_folder.open(m_target)) {
        m_error = m_folder.why();
        return false;
    }
    *path = m_folder.filePath();
    return true;
}

bool StagedOutput::finish()
{
    if (m_folder.commit())
        return true;
    m_error = m_folder.why();
    return false;
}

void StagedOutput::abandon()
{
    m_folder.discard();
}
