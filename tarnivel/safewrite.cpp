#include "tarnivel/safewrite.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFWriter.hh>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>
#include <stdexcept>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarnivel {

namespace {

std::string folderOf(const std::string &path)
{
    const std::string::size_type slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

std::string randomTag()
{
    thread_local std::mt19937_64 engine{std::random_device{}()};
    static const char digits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::string tag;
    std::uint64_t bits = engine();
    for (int i = 0; i < 12; ++i) {
        tag += digits[bits % 36];
        bits /= 36;
    }
    return tag;
}

std::runtime_error systemError(const std::string &what)
{
    return std::runtime_error(what + ": " + std::strerror(errno));
}

/// The temporary file next to the target; removed again unless kept.
class TempFile
{
public:
    explicit TempFile(const std::string &folder)
    {
        for (int attempt = 0; attempt < 16 && m_fd < 0; ++attempt) {
            // A short fixed name, so a long target name cannot make it too long.
            m_path = folder + "/.tarnivel-" + randomTag() + ".tmp";
            m_fd = ::open(m_path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (m_fd < 0 && errno != EEXIST)
                break;
        }
        if (m_fd < 0)
            throw systemError("cannot create a temporary file in " + folder);
        m_file = ::fdopen(m_fd, "wb");
        if (!m_file) {
            const int saved = errno;
            ::close(m_fd);
            ::unlink(m_path.c_str());
            errno = saved;
            throw systemError("cannot open " + m_path);
        }
    }

    ~TempFile()
    {
        if (m_file)
            std::fclose(m_file);
        if (!m_kept)
            ::unlink(m_path.c_str());
    }

    TempFile(const TempFile &) = delete;
    TempFile &operator=(const TempFile &) = delete;

    FILE *file() const { return m_file; }
    const std::string &path() const { return m_path; }

    /// Flushes and closes; durable on disk when sync is set.
    void finish(bool sync)
    {
        if (std::fflush(m_file) != 0 || std::ferror(m_file))
            throw systemError("cannot write " + m_path);
        if (sync && ::fdatasync(m_fd) != 0)
            throw systemError("cannot write " + m_path);
        FILE *f = m_file;
        m_file = nullptr;
        if (std::fclose(f) != 0)
            throw systemError("cannot write " + m_path);
    }

    void keep() { m_kept = true; }

private:
    std::string m_path;
    int m_fd = -1;
    FILE *m_file = nullptr;
    bool m_kept = false;
};

} // namespace

FileId fileIdOf(const std::string &path)
{
    FileId id;
    struct stat st;
    if (::stat(path.c_str(), &st) == 0) {
        id.device = st.st_dev;
        id.inode = st.st_ino;
        id.valid = true;
    }
    return id;
}

void writeAtomically(QPDF &pdf, const std::string &target, const std::vector<FileId> &inputs,
                     const std::function<void(QPDFWriter &)> &configure)
{
    if (target.empty())
        throw std::runtime_error("no output path");
    const FileId existing = fileIdOf(target);
    for (const FileId &input : inputs) {
        if (existing == input)
            throw std::runtime_error("the output would replace an input: " + target);
    }

    TempFile temp(folderOf(target));
    {
        QPDFWriter writer(pdf, temp.path().c_str(), temp.file(), false);
        configure(writer);
        writer.write();
    }
    // A file being replaced must not be lost to a crash between the rename
    // and the data reaching the disk; a new file has nothing to lose.
    temp.finish(existing.valid);
    if (std::rename(temp.path().c_str(), target.c_str()) != 0)
        throw systemError("cannot rename to " + target);
    temp.keep();
}

} // namespace tarnivel
