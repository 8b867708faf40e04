#include "tools/pdf/tarnivelapi.h"

#include "tarnivel/tarnivel.h"
#include "util/fileerror.h"

const TarnivelApi &TarnivelApi::library()
{
    static const TarnivelApi api = {
        &PdfOpenSplit,       &PdfGetSrcPageCount, &PdfExtractPageToFile, &PdfSplitPageToFile,
        &PdfCloseSplit,      &PdfOpenMerge,       &PdfMergePageToFile,   &PdfCloseMerge,
    };
    return api;
}

QString tarnivelFailureReason(int result)
{
    return result <= TARNIVEL_SYSTEM_ERROR ? systemErrorText(TARNIVEL_SYSTEM_ERROR - result) : QString();
}
