/*
 * Wraps one split handle of the library. open turns the path and password into UTF-8, keeps the
 * handle it gets and records why it got none. The page calls pass the handle straight through, and
 * close hands it back once. open begins by closing any earlier handle, so reopening never leaks
 * one.
 */
#include "tools/pdf/pdfsplithandle.h"

#include <QByteArray>

#include <vector>

PdfSplitHandle::PdfSplitHandle(const TarnivelApi &api)
    : m_api(api)
{
}

PdfSplitHandle::~PdfSplitHandle()
{
    close();
}

qint32 PdfSplitHandle::open(const QString &path, const QString &password)
{
    close();
    // Set before any check, so a path refused for a NUL character also reads as failure -1 with no
    // reason.
    m_openError = -1;
    if (path.contains(QChar(0)) || password.contains(QChar(0)))
        return -1;
    const QByteArray p = path.toUtf8();
    const QByteArray w = password.toUtf8();
    m_handle = m_api.openSplit(p.constData(), w.constData());
    if (m_handle) {
        m_openError = 0;
        return 0;
    }
    if (m_api.openSplitError)
        m_openError = qMin(m_api.openSplitError(), -1);
    return -1;
}

qint32 PdfSplitHandle::pageCount()
{
    return m_handle ? m_api.srcPageCount(m_handle) : -1;
}

qint32 PdfSplitHandle::extractPages(const QString &outPath, const QList<qint32> &pages)
{
    if (!m_handle || outPath.contains(QChar(0)))
        return -1;
    const QByteArray p = outPath.toUtf8();
    // One element more than needed, so the pointer is valid for an empty list too.
    std::vector<int> indexes(size_t(pages.size()) + 1, 0);
    for (int i = 0; i < pages.size(); ++i)
        indexes[size_t(i)] = pages.at(i);
    return m_api.extractPageToFile(m_handle, p.constData(), pages.size(), indexes.data());
}

qint32 PdfSplitHandle::splitPages(const QString &outPath, qint32 horizontal, qint32 vertical)
{
    if (!m_handle || outPath.contains(QChar(0)))
        return -1;
    const QByteArray p = outPath.toUtf8();
    return m_api.splitPageToFile(m_handle, p.constData(), horizontal, vertical);
}

void PdfSplitHandle::close()
{
    if (!m_handle)
        return;
    void *handle = m_handle;
    // The member is cleared before closeSplit, so a second close, or the destructor after close,
    // calls nothing.
    m_handle = nullptr;
    m_api.closeSplit(handle);
}
