#pragma once

#include "tools/pdf/tarnivelapi.h"

#include <QString>

/// Builds one output document from whole source documents through the PDF
/// library. Made, used and destroyed like PdfSplitHandle; destroying it
/// releases a library handle it still holds without writing the output.
class PdfMergeHandle
{
public:
    explicit PdfMergeHandle(const TarnivelApi &api = TarnivelApi::library());
    ~PdfMergeHandle();

    PdfMergeHandle(const PdfMergeHandle &) = delete;
    PdfMergeHandle &operator=(const PdfMergeHandle &) = delete;

    /// 0, or -1 when the library gave no handle.
    qint32 open();
    /// The library's result unchanged: the pages appended, or below 0.
    qint32 mergeFile(const QString &path, const QString &password);
    /// Writes the output and releases the handle: the library's result, so
    /// that a failed write is seen (below 0); -1 without a handle.
    qint32 save(const QString &outPath);
    /// Releases the handle without writing anything.
    void close();

    bool isOpen() const { return m_handle != nullptr; }

private:
    const TarnivelApi &m_api;
    void *m_handle = nullptr;
};
