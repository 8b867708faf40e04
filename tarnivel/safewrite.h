#pragma once

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <sys/types.h>

class QPDF;
class QPDFWriter;

namespace tarnivel {

/// Identity of a file on disk, to tell whether two paths name the same file.
struct FileId
{
    dev_t device = 0;
    ino_t inode = 0;
    bool valid = false;

    bool operator==(const FileId &other) const
    {
        return valid && other.valid && device == other.device && inode == other.inode;
    }
};

/// The identity of the file a path names now (not valid when there is none).
FileId fileIdOf(const std::string &path);

/// A failure of the system while an output was written, with its error number.
class SystemError : public std::runtime_error
{
public:
    SystemError(const std::string &what, int error)
        : std::runtime_error(what)
        , number(error)
    {
    }
    int number;
};

/// Writes pdf to target through the shared staged write: the document
/// appears under target only when complete. configure sets up the writer.
/// Throws when target names one of inputs, and SystemError when the file
/// cannot be written; the target is then left as it was and nothing is left
/// behind.
void writeAtomically(QPDF &pdf, const std::string &target, const std::vector<FileId> &inputs,
                     const std::function<void(QPDFWriter &)> &configure);

} // namespace tarnivel
