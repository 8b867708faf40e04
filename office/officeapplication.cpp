/*
 * Ties the application handle to one office session: the shared data is created only after the
 * session has started, so a handle whose start failed stays null, and every member below then
 * answers with false, -1 or empty text.
 */
#include "office/officeapplication.h"

#include "office/officeobjects_p.h"

bool OfficeApplication::startInstance(QString *error)
{
    auto session = std::make_shared<OfficeSession>();
    if (!session->start()) {
        if (error)
            *error = session->lastError();
        return false;
    }
    d = std::make_shared<OfficeApplicationData>();
    d->session = session;
    return true;
}

bool OfficeApplication::setVisible(bool)
{
    return isAlive();
}

bool OfficeApplication::quit()
{
    if (!d)
        return false;
    // d is kept, so isAlive afterwards asks the ended session instead of reporting a null handle.
    d->session->end();
    return true;
}

bool OfficeApplication::isAlive() const
{
    return d && d->session->alive();
}

qint64 OfficeApplication::processId() const
{
    return d ? d->session->pid() : -1;
}

QString OfficeApplication::lastError() const
{
    return d ? d->session->lastError() : QString();
}

QString OfficeApplication::fileFailure() const
{
    return d ? d->session->fileFailure() : QString();
}
