/*
 * Writes a qpdf document to a path through a stdio stream and refuses a path that names any input
 * file, compared by device and inode. Write, flush and close failures become SystemError carrying
 * errno. An encrypted output is then reopened with its password and its page count checked.
 */
#include "tarnivel/pdfwrite.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFSystemError.hh>
#include <qpdf/QPDFWriter.hh>

#include <cerrno>
#include <cstdio>

#include <sys/stat.h>

namespace tarnivel {

// A failed stat, as for a path with no file yet, leaves the id invalid, and an invalid id never
// compares equal.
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

namespace {

// The pages of the written document as its reader sees them: opening it
// checks the password against the keys it was written with.
void checkOutput(const PdfOutput &out)
{
    QPDF check;
    check.setSuppressWarnings(true);
    try {
        check.processFile(out.path.c_str(), out.password.c_str());
        // A different page count fails the check, just as a failure to open does.
        if (int(QPDFPageDocumentHelper(check).getAllPages().size()) != out.pages)
            throw CheckError();
    } catch (const QPDFExc &) {
        throw CheckError();
    }
}

} // namespace

void writePdf(QPDF &pdf, const PdfOutput &out, const std::function<void(QPDFWriter &)> &configure)
{
    if (out.path.empty())
        throw std::runtime_error("no output path");
    const FileId existing = fileIdOf(out.path);
    for (const FileId &input : out.inputs) {
        if (existing == input)
            throw std::runtime_error("the output would replace an input: " + out.path);
    }
    FILE *file = std::fopen(out.path.c_str(), "wbe");
    if (!file)
        throw SystemError("cannot create " + out.path, errno ? errno : EIO);
    try {
        QPDFWriter writer(pdf, out.path.c_str(), file, false);
        configure(writer);
        writer.write();
    } catch (const QPDFSystemError &e) {
        std::fclose(file);
        throw SystemError("cannot write " + out.path, e.getErrno());
    } catch (...) {
        // After any other exception, the stream's error flag decides whether it is reported as a
        // system error with errno.
        const int error = std::ferror(file) ? errno : 0;
        std::fclose(file);
        if (error)
            throw SystemError("cannot write " + out.path, error);
        throw;
    }
    // The writer's own flush does not report a failed write; the stream's
    // error flag does, and errno still holds why.
    const int writeError = std::ferror(file) ? (errno ? errno : EIO) : 0;
    // Cleared so that flushError reflects only the fflush call.
    errno = 0;
    const bool flushed = !writeError && std::fflush(file) == 0;
    const int flushError = errno ? errno : EIO;
    // A close failure is reported only when nothing earlier failed, so the first error wins.
    if (std::fclose(file) != 0 && !writeError && flushed)
        throw SystemError("cannot write " + out.path, errno ? errno : EIO);
    if (writeError || !flushed)
        throw SystemError("cannot write " + out.path, writeError ? writeError : flushError);
    if (out.encrypted)
        checkOutput(out);
}

} // namespace tarnivel
