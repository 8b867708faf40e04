#include "tools/pdf/tarnivelapi.h"

#include "tarnivel/tarnivel.h"

const TarnivelApi &TarnivelApi::library()
{
    static const TarnivelApi api = {
        &PdfOpenSplit,       &PdfGetSrcPageCount, &PdfExtractPageToFile, &PdfSplitPageToFile,
        &PdfCloseSplit,      &PdfOpenMerge,       &PdfMergePageToFile,   &PdfCloseMerge,
    };
    return api;
}
