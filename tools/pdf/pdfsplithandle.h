#pragma once

#include "tools/pdf/tarnivelapi.h"

#include <QList>
#include <QString>

/// Takes pages out of one source document through the PDF library. Made
/// empty, opened once, used and closed by one job on one thread; destroying
/// it closes a library handle it still holds. Without a handle every call
/// answers -1 and calls nothing.
class PdfSplitHandle
{
public:
    explicit PdfSplitHandle(const TarnivelApi &api = TarnivelApi::library());
    ~PdfSplitHandle();

    PdfSplitHandle(const PdfSplitHandle &) = delete;
    PdfSplitHandle &operator=(const PdfSplitHandle &) = delete;

    /// 0, or -1 when the library opened nothing (or a text holds a NUL
    /// character, which would cut the path short).
    qint32 open(const QString &path, const QString &password);
    /// After a failed open: the library's reason as a failure result (see
    /// tarnivelFailureReason), -1 when it gave none.
    qint32 openError() const { return m_openError; }
    qint32 pageCount();
    /// Pages counted from 0; the library's result unchanged.
    qint32 extractPages(const QString &outPath, const QList<qint32> &pages);
    /// Every page cut into horizontal x vertical pieces; the library's result unchanged.
    qint32 splitPages(const QString &outPath, qint32 horizontal, qint32 vertical);
    void close();

    bool isOpen() const { return m_handle != nullptr; }

private:
    const TarnivelApi &m_api;
    void *m_handle = nullptr;
    qint32 m_openError = 0;
};
