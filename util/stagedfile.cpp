#include "util/stagedfile.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <random>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string folderOf(const std::string &path)
{
    const std::string::size_type slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::string randomTag()
{
    thread_local std::mt19937_64 engine{std::random_device{}()};
    static const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::string tag;
    std::uint64_t bits = engine();
    for (int i = 0; i < 10; ++i) {
        tag += letters[bits % 36];
        bits /= 36;
    }
    return tag;
}

// A short hidden name of its own, as the target's name may already be as long
// as the file system allows. It keeps the target's extension (an office picks
// the format it writes by it) unless the extension alone is too long.
std::string tempNameFor(const std::string &target)
{
    const std::string name = ".tessellon-" + randomTag();
    const std::string file = target.substr(target.rfind('/') == std::string::npos ? 0 : target.rfind('/') + 1);
    const std::string::size_type dot = file.rfind('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == file.size())
        return name;
    const std::string withSuffix = name + file.substr(dot);
    return withSuffix.size() <= NAME_MAX ? withSuffix : name;
}

// Whether unnamed files can be given a name later: linking one in goes
// through its /proc/self/fd entry.
bool canLinkUnnamed()
{
    static const bool proc = ::access("/proc/self/fd", X_OK) == 0;
    return proc;
}

} // namespace

StagedFile::StagedFile(std::string target)
    : m_target(std::move(target))
    , m_folder(folderOf(m_target))
{
}

StagedFile::~StagedFile()
{
    discard();
}

bool StagedFile::fail(int error)
{
    m_error = error ? error : EIO;
    return false;
}

bool StagedFile::open(bool named)
{
    discard();
    m_error = 0;
    // A folder at the target would only fail the commit, after all the work.
    struct stat st;
    if (::stat(m_target.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
        return fail(EISDIR);
    if (!named && canLinkUnnamed() && openUnnamed())
        return true;
    if (m_error != 0 && m_error != EOPNOTSUPP && m_error != EISDIR && m_error != EINVAL)
        return false;
    m_error = 0;
    return openNamed();
}

bool StagedFile::openUnnamed()
{
    // Mode 0666 under the umask, as any new file the user makes.
    const int fd = ::open(m_folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (fd < 0)
        return fail(errno);
    m_fd = fd;
    m_unnamed = true;
    return true;
}

bool StagedFile::openNamed()
{
    for (int attempt = 0; attempt < 32; ++attempt) {
        const std::string temp = m_folder + "/" + tempNameFor(m_target);
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            m_fd = fd;
            m_temp = temp;
            m_unnamed = false;
            return true;
        }
        if (errno != EEXIST)
            return fail(errno);
    }
    return fail(EEXIST);
}

bool StagedFile::closeHandle()
{
    if (m_fd < 0 || m_unnamed)
        return true;
    const int closed = ::close(m_fd);
    m_fd = -1;
    return closed == 0 || fail(errno);
}

bool StagedFile::renameInPlace(const std::string &from)
{
    if (std::rename(from.c_str(), m_target.c_str()) == 0)
        return true;
    fail(errno);
    ::unlink(from.c_str());
    return false;
}

bool StagedFile::linkUnnamed(bool replace)
{
    const std::string self = "/proc/self/fd/" + std::to_string(m_fd);
    // A new name is taken in one step; a file that is there cannot be
    // replaced by a link, so the file gets a short-lived name of its own
    // first and is renamed over it at once.
    if (!replace) {
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, m_target.c_str(), AT_SYMLINK_FOLLOW) == 0)
            return true;
        if (errno != EEXIST)
            return fail(errno);
    }
    for (int attempt = 0; attempt < 32; ++attempt) {
        const std::string temp = m_folder + "/" + tempNameFor(m_target);
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, temp.c_str(), AT_SYMLINK_FOLLOW) == 0)
            return renameInPlace(temp);
        if (errno != EEXIST)
            return fail(errno);
    }
    return fail(EEXIST);
}

bool StagedFile::commit()
{
    if (m_fd < 0 && m_temp.empty())
        return false;
    // A file that is replaced keeps its permissions: a private file must not
    // come back readable by everyone.
    struct stat old;
    const bool replace = ::lstat(m_target.c_str(), &old) == 0;
    const bool keepMode = replace && S_ISREG(old.st_mode);
    bool ok;
    if (m_unnamed) {
        ok = (!keepMode || ::fchmod(m_fd, old.st_mode & 0777) == 0 || fail(errno)) && linkUnnamed(replace);
        const int closed = ::close(m_fd);
        m_fd = -1;
        if (ok && closed != 0)
            ok = fail(errno);
    } else {
        ok = closeHandle();
        if (ok && keepMode)
            ::chmod(m_temp.c_str(), old.st_mode & 0777);
        if (ok)
            ok = renameInPlace(m_temp);
        else
            ::unlink(m_temp.c_str());
        m_temp.clear();
    }
    m_unnamed = false;
    return ok;
}

void StagedFile::discard()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_temp.empty()) {
        ::unlink(m_temp.c_str());
        m_temp.clear();
    }
    m_unnamed = false;
}
