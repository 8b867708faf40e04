#include "tools/file/stagedfile.h"

#include "util/pathutil.h"

#include <QFile>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

QString randomTag()
{
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QString tag;
    for (int i = 0; i < 10; ++i)
        tag += QLatin1Char(letters[QRandomGenerator::global()->bounded(int(sizeof(letters) - 1))]);
    return tag;
}

} // namespace

StagedFile::StagedFile(const QString &targetPath)
    : m_target(targetPath)
{
}

StagedFile::~StagedFile()
{
    discard();
}

bool StagedFile::open()
{
    discard();
    QString folder = dirOf(m_target);
    if (folder.isEmpty() && m_target.startsWith(QLatin1Char('/')))
        folder = QStringLiteral("/");
    else if (folder.isEmpty())
        folder = QStringLiteral(".");
    // A short hidden name of its own: the target's name may already be as
    // long as the file system allows.
    for (int attempt = 0; attempt < 32; ++attempt) {
        const QString temp = joinPath(folder, QStringLiteral(".tessellon-") + randomTag() + QStringLiteral(".tmp"));
        // Mode 0666 under the umask, as any new file the user makes.
        const int fd = ::open(QFile::encodeName(temp).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            m_fd = fd;
            m_temp = temp;
            return true;
        }
        if (errno != EEXIST)
            return false;
    }
    return false;
}

bool StagedFile::commit()
{
    if (m_fd < 0)
        return false;
    // No fsync, as with cp or split: the rename alone keeps a half-written
    // file from ever standing under the target's name.
    const int closed = ::close(m_fd);
    m_fd = -1;
    if (closed != 0 || ::rename(QFile::encodeName(m_temp).constData(), QFile::encodeName(m_target).constData()) != 0) {
        ::unlink(QFile::encodeName(m_temp).constData());
        m_temp.clear();
        return false;
    }
    m_temp.clear();
    return true;
}

void StagedFile::discard()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_temp.isEmpty()) {
        ::unlink(QFile::encodeName(m_temp).constData());
        m_temp.clear();
    }
}
