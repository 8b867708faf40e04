/*
 * Wraps a private office instance as Excel's Application; workbooks() hands out a Workbooks object
 * built on the same instance data only while the instance is alive.
 */
#include "office/excelapplication.h"

#include "office/excelworkbooks.h"
#include "office/officeobjects_p.h"

ExcelApplication ExcelApplication::create(QString *error)
{
    ExcelApplication app;
    app.startInstance(error);
    return app;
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
