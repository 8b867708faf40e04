#pragma once

#include <functional>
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

/// Writes pdf to target through a temporary file in target's folder that is
/// renamed into place only once it is complete. configure sets up the writer.
/// Throws when target names one of inputs or the file cannot be written; the
/// target is then left as it was and no temporary file is left behind.
void writeAtomically(QPDF &pdf, const std::string &target, const std::vector<FileId> &inputs,
                     const std::function<void(QPDFWriter &)> &configure);

} // namespace tarnivel
