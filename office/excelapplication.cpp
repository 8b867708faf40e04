#include "office/excelapplication.h"

#include "office/excelworkbooks.h"
#include "office/officeobjects_p.h"

ExcelApplication::ExcelApplication() = default;

ExcelApplication ExcelApplication::create(QString *error)
{
    ExcelApplication app;
    auto session = std::make_shared<OfficeSession>();
    if (!session->start()) {
        if (error)
            *error = session->lastError();
        return app;
    }
    app.d = std::make_shared<ExcelApplicationData>();
    app.d->session = session;
    return app;
}

bool ExcelApplication::isNull() const
{
    return !d;
}

void ExcelApplication::clear()
{
    d.reset();
}

bool ExcelApplication::setVisible(bool)
{
    return isAlive();
}

bool ExcelApplication::setDisplayAlerts(bool)
{
    return isAlive();
}

ExcelWorkbooks ExcelApplication::workbooks() const
{
    ExcelWorkbooks books;
    if (isAlive())
        books = OfficeObjects::make<ExcelWorkbooks>(d);
    return books;
}

bool ExcelApplication::quit()
{
    if (!d)
        return false;
    d->session->end();
    return true;
}

bool ExcelApplication::isAlive() const
{
    return d && d->session->alive();
}

qint64 ExcelApplication::processId() const
{
    return d ? d->session->pid() : -1;
}

QString ExcelApplication::lastError() const
{
    return d ? d->session->lastError() : QString();
}
