// The C entry points: each turns its arguments into the documents' terms and
// catches everything, so that no exception crosses into the caller.

#include "tarnivel/tarnivel.h"

#include "tarnivel/documents.h"
#include "tarnivel/pdfwrite.h"

#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFSystemError.hh>

#include <cerrno>
#include <new>

using tarnivel::MergeDocument;
using tarnivel::SplitDocument;

namespace {

// A handle is checked by its tag before use, so a wrong or stale pointer of
// the other kind is refused rather than misread.
SplitDocument *splitOf(void *handle)
{
    auto *doc = static_cast<SplitDocument *>(handle);
    return doc && doc->magic == SplitDocument::kMagic ? doc : nullptr;
}

MergeDocument *mergeOf(void *handle)
{
    auto *doc = static_cast<MergeDocument *>(handle);
    return doc && doc->magic == MergeDocument::kMagic ? doc : nullptr;
}

// Thread-local, so each thread reads the result of its own last PdfOpenSplit.
thread_local int t_openSplitError = 0;

// The failure result for the exception being handled, so the caller can say why.
int failureOfCurrentException()
{
    // Rethrows the exception now being handled in order to sort it by type. It must only be called
    // from inside a catch handler.
    try {
        throw;
    } catch (const tarnivel::SystemError &e) {
        // The error number is subtracted from TARNIVEL_SYSTEM_ERROR, so the caller recovers it as
        // TARNIVEL_SYSTEM_ERROR minus the result; EACCES, for example, gives TARNIVEL_SYSTEM_ERROR
        // - EACCES.
        return TARNIVEL_SYSTEM_ERROR - e.number;
    } catch (const tarnivel::NoPagesError &) {
        return TARNIVEL_NO_PAGES_ERROR;
    } catch (const tarnivel::CheckError &) {
        return TARNIVEL_CHECK_ERROR;
    } catch (const QPDFSystemError &e) {
        // A missing or non-positive errno gives the generic failure -1.
        return e.getErrno() > 0 ? TARNIVEL_SYSTEM_ERROR - e.getErrno() : -1;
    } catch (const QPDFExc &e) {
        // A wrong password is told apart from every other read failure.
        return e.getErrorCode() == qpdf_e_password ? TARNIVEL_PASSWORD_ERROR : TARNIVEL_DAMAGED_ERROR;
    } catch (const std::bad_alloc &) {
        return TARNIVEL_SYSTEM_ERROR - ENOMEM;
    } catch (...) {
        return -1;
    }
}

template <typename F>
int guarded(F &&call)
{
    try {
        return call();
    } catch (...) {
        return failureOfCurrentException();
    }
}

} // namespace

extern "C" {

void *PdfOpenSplit(const char *path, const char *password)
{
    // Set first, so an empty path also leaves -1 to be read back.
    t_openSplitError = -1;
    if (!path || !*path)
        return nullptr;
    try {
        void *doc = new SplitDocument(path, password ? password : "");
        t_openSplitError = 0;
        return doc;
    } catch (...) {
        t_openSplitError = failureOfCurrentException();
        return nullptr;
    }
}

int PdfGetOpenSplitError(void)
{
    return t_openSplitError;
}

int PdfGetSrcPageCount(void *handle)
{
    SplitDocument *doc = splitOf(handle);
    if (!doc)
        return -1;
    return guarded([&] {
        std::lock_guard<std::mutex> hold(doc->lock);
        return doc->pageCount();
    });
}

int PdfExtractPageToFile(void *handle, const char *outPath, int count, int *pages)
{
    SplitDocument *doc = splitOf(handle);
    // A null array or a count below one is refused before anything is read.
    if (!doc || !outPath || count < 1 || !pages)
        return -1;
    return guarded([&] {
        // The indexes are copied before the lock is taken; the lock serializes calls that share
        // one handle.
        std::vector<int> indexes(pages, pages + count);
        std::lock_guard<std::mutex> hold(doc->lock);
        return doc->extract(outPath, indexes);
    });
}

int PdfSplitPageToFile(void *handle, const char *outPath, int horizontal, int vertical)
{
    SplitDocument *doc = splitOf(handle);
    if (!doc || !outPath)
        return -1;
    return guarded([&] {
        std::lock_guard<std::mutex> hold(doc->lock);
        return doc->cut(outPath, horizontal, vertical);
    });
}

int PdfCloseSplit(void *handle)
{
    SplitDocument *doc = splitOf(handle);
    if (!doc)
        return -1;
    try {
        delete doc;
    } catch (...) {
    }
    return 0;
}

void *PdfOpenMerge(void)
{
    try {
        return new MergeDocument;
    } catch (...) {
        return nullptr;
    }
}

int PdfMergePageToFile(void *handle, const char *srcPath, const char *password)
{
    MergeDocument *doc = mergeOf(handle);
    if (!doc || !srcPath || !*srcPath)
        return -1;
    return guarded([&] {
        std::lock_guard<std::mutex> hold(doc->lock);
        return doc->append(srcPath, password ? password : "");
    });
}

int PdfCloseMerge(void *handle, const char *outPath)
{
    MergeDocument *doc = mergeOf(handle);
    if (!doc)
        return -1;
    int result = 0;
    // A null outPath discards the merge without saving, and the call returns 0.
    if (outPath) {
        result = guarded([&] {
            std::lock_guard<std::mutex> hold(doc->lock);
            return doc->save(outPath);
        });
    }
    // The document is freed even when saving failed, and result keeps that failure.
    try {
        delete doc;
    } catch (...) {
    }
    return result;
}

} // extern "C"
