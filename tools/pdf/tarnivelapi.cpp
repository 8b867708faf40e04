/*
 * Binds the function table to the library's own functions and turns its negative results into
 * message texts.
 */
#include "tools/pdf/tarnivelapi.h"

#include "tarnivel/tarnivel.h"
#include "util/fileerror.h"

const TarnivelApi &TarnivelApi::library()
{
    // A function-local static, built on the first call and shared by every handle afterwards.
    static const TarnivelApi api = {
        &PdfOpenSplit,       &PdfGetSrcPageCount, &PdfExtractPageToFile, &PdfSplitPageToFile,
        &PdfCloseSplit,      &PdfOpenMerge,       &PdfMergePageToFile,   &PdfCloseMerge,
        &PdfGetOpenSplitError,
    };
    return api;
}

QString tarnivelFailureReason(int result)
{
    if (result <= TARNIVEL_SYSTEM_ERROR)
        return systemErrorText(TARNIVEL_SYSTEM_ERROR - result);
    if (result == TARNIVEL_PASSWORD_ERROR)
        return QStringLiteral("密码不对，或文档需要密码而没有给出");
    if (result == TARNIVEL_DAMAGED_ERROR)
        return QStringLiteral("不是PDF文档，或文档已损坏而无法修复");
    if (result == TARNIVEL_NO_PAGES_ERROR)
        return QStringLiteral("文档中找不到任何页，页目录可能已损坏");
    if (result == TARNIVEL_CHECK_ERROR)
        return QStringLiteral("写出的文档无法用原来的密码打开，没有保存");
    return QString();
}
