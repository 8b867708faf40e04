#pragma once

#include <QString>

/// The eight functions of the PDF library as the handle types call them.
/// The jobs use the library's own; a test may hand a handle its own table.
struct TarnivelApi
{
    void *(*openSplit)(const char *path, const char *password);
    int (*srcPageCount)(void *handle);
    int (*extractPageToFile)(void *handle, const char *outPath, int count, int *pages);
    int (*splitPageToFile)(void *handle, const char *outPath, int horizontal, int vertical);
    int (*closeSplit)(void *handle);
    void *(*openMerge)();
    int (*mergePageToFile)(void *handle, const char *srcPath, const char *password);
    int (*closeMerge)(void *handle, const char *outPath);
    /// Why the thread's last openSplit gave no handle; may be null.
    int (*openSplitError)();

    /// The functions of libtarnivel.
    static const TarnivelApi &library();
};

/// Why a call of the library failed, for a failure message: the system's
/// reason when the library gave one (a full disk, no permission), a wrong
/// password or a damaged document, else empty.
QString tarnivelFailureReason(int result);
