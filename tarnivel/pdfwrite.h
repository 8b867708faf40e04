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

/// An encrypted output that does not open again with the password that
/// opened what it was made from: its pages could not be read.
class CheckError : public std::runtime_error
{
public:
    CheckError()
        : std::runtime_error("the output does not open with its password")
    {
    }
};

/// How an output is to be written and checked.
struct PdfOutput
{
    /// Where: written from its start, as the caller's temporary file that
    /// the caller puts in place (the job's output path does so).
    std::string path;
    /// The files the document was made from; an output at one of them is refused.
    std::vector<FileId> inputs;
    /// Whether the output takes over a source's protection; it must then
    /// open again with password, the one that opened that source.
    bool encrypted = false;
    std::string password;
    /// The pages the output holds, counted when it is checked.
    int pages = 0;
};

/// Writes pdf to out.path; configure sets up the writer. An encrypted
/// output is opened again with out.password and its pages counted before
/// this returns. Throws when out.path names one of the inputs, SystemError
/// when the file cannot be written and CheckError when it does not open.
void writePdf(QPDF &pdf, const PdfOutput &out, const std::function<void(QPDFWriter &)> &configure);

} // namespace tarnivel
