// The C entry points: each turns its arguments into the documents' terms and
// catches everything, so that no exception crosses into the caller.

#include "tarnivel/tarnivel.h"

#include "tarnivel/documents.h"
#include "tarnivel/safewrite.h"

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

template <typename F>
int guarded(F &&call)
{
    try {
        return call();
    } catch (const tarnivel::SystemError &e) {
        return TARNIVEL_SYSTEM_ERROR - e.number;
    } catch (...) {
        return -1;
    }
}

} // namespace

extern "C" {

void *PdfOpenSplit(const char *path, const char *password)
{
    if (!path || !*path)
        return nullptr;
    try {
        return new SplitDocument(path, password ? password : "");
    } catch (...) {
        return nullptr;
    }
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
    if (!doc || !outPath || count < 1 || !pages)
        return -1;
    return guarded([&] {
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
    if (outPath) {
        result = guarded([&] {
            std::lock_guard<std::mutex> hold(doc->lock);
            return doc->save(outPath);
        });
    }
    try {
        delete doc;
    } catch (...) {
    }
    return result;
}

} // extern "C"
