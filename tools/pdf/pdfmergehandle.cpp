/*
 * Wraps one library merge handle: open makes it, mergeFile appends documents to it, and save or
 * close releases it, each at most once.
 */
#include "tools/pdf/pdfmergehandle.h"

#include <QByteArray>

PdfMergeHandle::PdfMergeHandle(const TarnivelApi &api)
    : m_api(api)
{
}

PdfMergeHandle::~PdfMergeHandle()
{
    close();
}

qint32 PdfMergeHandle::open()
{
    close();
    m_handle = m_api.openMerge();
    return m_handle ? 0 : -1;
}

qint32 PdfMergeHandle::mergeFile(const QString &path, const QString &password)
{
    // A NUL would cut the UTF-8 C string short and hand the library another path or password, so
    // such text is refused.
    if (!m_handle || path.contains(QChar(0)) || password.contains(QChar(0)))
        return -1;
    const QByteArray p = path.toUtf8();
    const QByteArray w = password.toUtf8();
    return m_api.mergePageToFile(m_handle, p.constData(), w.constData());
}

qint32 PdfMergeHandle::save(const QString &outPath)
{
    if (!m_handle)
        return -1;
    // The member is cleared first, so a later close or the destructor never releases this handle
    // again.
    void *handle = m_handle;
    m_handle = nullptr;
    if (outPath.contains(QChar(0))) {
        m_api.closeMerge(handle, nullptr);
        return -1;
    }
    const QByteArray p = outPath.toUtf8();
    return m_api.closeMerge(handle, p.constData());
}

void PdfMergeHandle::close()
{
    if (!m_handle)
        return;
    void *handle = m_handle;
    m_handle = nullptr;
    m_api.closeMerge(handle, nullptr);
}
