/*
 * Names temporaries as the prefix, this process's id, a dash and a random tag, reads the owning id
 * back from such a name, and removes them by path or, in a folder, each one whose owner is gone.
 * Removal unlinks first and walks into a folder only when that fails, opening each level relative
 * to its parent without following links.
 */
#include "util/temporaryfiles.h"

#include <QFile>

#include <cerrno>
#include <csignal>
#include <random>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QByteArray kPrefix(".tessellon-");

QByteArray randomTag()
{
    // Seeded once per thread, so threads never share engine state.
    thread_local std::mt19937_64 engine{std::random_device{}()};
    static const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    QByteArray tag;
    std::uint64_t bits = engine();
    // Ten base-36 digits use about 52 of the 64 bits; bits 100 gives '2' (100 % 36 = 28), then
    // 'c', then 'a' eight times.
    for (int i = 0; i < 10; ++i) {
        tag += letters[bits % 36];
        bits /= 36;
    }
    return tag;
}

bool processRuns(qint64 pid)
{
    // A process of another user answers EPERM: it runs, and it is not ours to judge.
    return ::kill(pid_t(pid), 0) == 0 || errno != ESRCH;
}

void removeEntry(int folder, const char *name, int depth);

void removeTree(int parent, const char *name, int depth)
{
    const int fd = ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return;
    DIR *dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return;
    }
    while (const dirent *entry = ::readdir(dir)) {
        if (qstrcmp(entry->d_name, ".") != 0 && qstrcmp(entry->d_name, "..") != 0)
            removeEntry(fd, entry->d_name, depth + 1);
    }
    ::closedir(dir);
    ::unlinkat(parent, name, AT_REMOVEDIR);
}

void removeEntry(int folder, const char *name, int depth)
{
    // Unlinking without flags fails on a folder with EISDIR, or EPERM on some systems, which alone
    // leads into removeTree.
    if (::unlinkat(folder, name, 0) == 0)
        return;
    // An office's save makes no deep trees; a deep one is none of ours.
    if ((errno == EISDIR || errno == EPERM) && depth < 16)
        removeTree(folder, name, depth);
}

} // namespace

void removeTemporary(const QByteArray &path)
{
    removeEntry(AT_FDCWD, path.constData(), 0);
}

QByteArray temporaryName(const QByteArray &suffix)
{
    return kPrefix + QByteArray::number(qint64(::getpid())) + '-' + randomTag() + suffix;
}

qint64 temporaryOwner(const QByteArray &name)
{
    if (!name.startsWith(kPrefix))
        return 0;
    const int dash = name.indexOf('-', kPrefix.size());
    // Also covers a missing dash (-1) and no digits before it, as in ".tessellon--x"; both give 0.
    if (dash <= kPrefix.size())
        return 0;
    bool ok = false;
    const qint64 pid = name.mid(kPrefix.size(), dash - kPrefix.size()).toLongLong(&ok);
    return ok && pid > 0 ? pid : 0;
}

void removeDeadTemporaries(const QString &folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    DIR *dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return;
    }
    const qint64 self = ::getpid();
    // Collected first and removed after the scan, so readdir never walks a folder changing under
    // it.
    QList<QByteArray> dead;
    while (const dirent *entry = ::readdir(dir)) {
        if (entry->d_name[0] != '.')
            continue;
        const QByteArray name(entry->d_name);
        const qint64 owner = temporaryOwner(name);
        // Skips this process's own temporaries and those whose owner runs or belongs to another
        // user.
        if (owner > 0 && owner != self && !processRuns(owner))
            dead << name;
    }
    for (const QByteArray &name : qAsConst(dead))
        removeEntry(fd, name.constData(), 0);
    ::closedir(dir);
}
