#include "office/excelworkbooks.h"

#include "office/excelworkbook.h"
#include "office/officeobjects_p.h"
#include "office/unoconvert.h"

#include <QFileInfo>

ExcelWorkbooks::ExcelWorkbooks() = default;

bool ExcelWorkbooks::isNull() const
{
    return !d;
}

void ExcelWorkbooks::clear()
{
    d.reset();
}

static ExcelWorkbook workbook(const OfficeSessionPtr &session, const css::uno::Reference<css::lang::XComponent> &doc)
{
    auto data = std::make_shared<ExcelWorkbookData>();
    data->session = session;
    data->doc.set(doc, css::uno::UNO_QUERY);
    return OfficeObjects::make<ExcelWorkbook>(data);
}

ExcelWorkbook ExcelWorkbooks::add()
{
    ExcelWorkbook book;
    if (!d)
        return book;
    const auto doc = loadDocument(*d->session, QStringLiteral("private:factory/scalc"), QString(), OfficeKind::Calc);
    if (doc.is())
        book = workbook(d->session, doc);
    return book;
}

ExcelWorkbook ExcelWorkbooks::open(const QString &fileName, const QString &password)
{
    ExcelWorkbook book;
    if (!d)
        return book;
    if (!QFileInfo(fileName).isFile()) {
        d->session->setLastError(QStringLiteral("no such file: ") + fileName);
        return book;
    }
    const auto doc = loadDocument(*d->session, fromOU(fileUrl(fileName)), password, OfficeKind::Calc);
    if (doc.is())
        book = workbook(d->session, doc);
    return book;
}

bool ExcelWorkbooks::close()
{
    if (!d || !d->session->alive())
        return false;
    for (const auto &doc : d->session->documents(OfficeKind::Calc)) {
        OfficeSession::closeDocument(doc);
        d->session->dropDocument(doc);
    }
    return true;
}

int ExcelWorkbooks::count() const
{
    if (!d || !d->session->alive())
        return -1;
    return d->session->documents(OfficeKind::Calc).size();
}
