#include "tarnivel/safewrite.h"

#include "util/stagedfile.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFSystemError.hh>
#include <qpdf/QPDFWriter.hh>

#include <cerrno>
#include <cstdio>

#include <sys/stat.h>
#include <unistd.h>

namespace tarnivel {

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

    StagedFile out(target);
    if (!out.open())
        throw SystemError("cannot create " + target, out.error());
    // The writer gets a stream of its own on a copy of the descriptor; the
    // staged file keeps the original to put the file in place.
    const int fd = ::dup(out.handle());
    FILE *file = fd >= 0 ? ::fdopen(fd, "wb") : nullptr;
    if (!file) {
        const int error = errno;
        if (fd >= 0)
            ::close(fd);
        throw SystemError("cannot write " + target, error);
    }
    try {
        QPDFWriter writer(pdf, target.c_str(), file, false);
        configure(writer);
        writer.write();
    } catch (const QPDFSystemError &e) {
        std::fclose(file);
        throw SystemError("cannot write " + target, e.getErrno());
    } catch (...) {
        const int error = std::ferror(file) ? errno : 0;
        std::fclose(file);
        if (error)
            throw SystemError("cannot write " + target, error);
        throw;
    }
    // The writer's own flush does not report a failed write; the stream's
    // error flag does, and errno still holds why.
    const int writeError = std::ferror(file) ? (errno ? errno : EIO) : 0;
    errno = 0;
    const bool flushed = !writeError && std::fflush(file) == 0;
    const int flushError = errno ? errno : EIO;
    if (std::fclose(file) != 0 && !writeError && flushed)
        throw SystemError("cannot write " + target, errno ? errno : EIO);
    if (writeError || !flushed)
        throw SystemError("cannot write " + target, writeError ? writeError : flushError);
    if (!out.commit())
        throw SystemError("cannot write " + target, out.error());
}

} // namespace tarnivel
