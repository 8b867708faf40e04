#include "office/comapartmentguard.h"

#include "office/officeruntime.h"

#include <QDebug>

#include <cerrno>

ComApartmentGuard::ComApartmentGuard()
    : m_initialized(initializeCom())
{
}

ComApartmentGuard::~ComApartmentGuard()
{
    if (m_initialized)
        uninitializeCom();
}

bool initializeCom()
{
    errno = 0;
    // The runtime is shared by the whole process and needs nothing per
    // thread; what can fail is loading it from the installed office.
    const bool ok = OfficeRuntime::prepare();
    const qint32 result = ok ? 0 : -1;
    const quint32 error = static_cast<quint32>(errno);
    if (ok)
        qInfo().noquote() << "com init ok." << " ret=" << result << " err=" << error;
    else
        qInfo().noquote() << "CoInitializeEx Could not initialize." << " ret=" << result << " err=" << error;
    return ok;
}

void uninitializeCom()
{
    // Nothing is held per thread, so leaving cannot fail.
    errno = 0;
    const quint32 error = static_cast<quint32>(errno);
    qInfo().noquote() << "com fini ok." << " err=" << error;
}
