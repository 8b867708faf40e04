#include "exceltestutil.h"

#include "office/comapartmentguard.h"
#include "office/excelapplication.h"
#include "office/excelrange.h"
#include "office/excelsheets.h"
#include "office/excelworkbook.h"
#include "office/excelworkbooks.h"
#include "office/excelworksheet.h"
#include "tools/excel/a1address.h"

#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>

namespace exceltest {

struct WorkbookProbe::Data
{
    QTemporaryDir dir;
    std::unique_ptr<ComApartmentGuard> guard;
    ExcelApplication app;
    ExcelWorkbooks books;
    int made = 0;
};

QList<QStringList> column(const QStringList &cells)
{
    QList<QStringList> rows;
    for (const QString &c : cells)
        rows.append(QStringList{c});
    return rows;
}

QList<QStringList> grid(const QString &prefix, int first, int last, int columns)
{
    QList<QStringList> rows;
    for (int r = first; r <= last; ++r) {
        QStringList row;
        for (int c = 1; c <= columns; ++c)
            row << QStringLiteral("%1r%2c%3").arg(prefix).arg(r).arg(c);
        rows.append(row);
    }
    return rows;
}

WorkbookProbe::WorkbookProbe()
    : d(std::make_unique<Data>())
{
}

WorkbookProbe::~WorkbookProbe()
{
    stop();
}

bool WorkbookProbe::start(QString *error)
{
    d->guard = std::make_unique<ComApartmentGuard>();
    d->app = ExcelApplication::create(error);
    if (d->app.isNull())
        return false;
    d->books = d->app.workbooks();
    return !d->books.isNull();
}

void WorkbookProbe::stop()
{
    d->books.clear();
    if (!d->app.isNull())
        d->app.quit();
    d->app.clear();
    d->guard.reset();
}

bool WorkbookProbe::makeWorkbook(const QString &path, const QList<SheetFixture> &sheets)
{
    const QString flat = d->dir.filePath(QStringLiteral("fixture%1.fods").arg(++d->made));
    if (!writeFlatWorkbook(flat, sheets))
        return false;
    ExcelWorkbook book = d->books.open(flat);
    if (book.isNull())
        return false;
    const bool saved = book.saveAs(path);
    book.close();
    return saved;
}

QList<SheetContent> WorkbookProbe::read(const QString &path)
{
    QList<SheetContent> content;
    ExcelWorkbook book = d->books.open(path);
    if (book.isNull())
        return content;
    ExcelSheets sheets = book.worksheets();
    for (int i = 1; i <= sheets.count(); ++i) {
        ExcelWorksheet sheet = sheets.item(i);
        SheetContent s;
        s.name = sheet.name();
        const ExcelRange used = sheet.usedRange();
        s.top = used.row();
        s.left = used.column();
        for (int r = 0; r < used.rowCount(); ++r) {
            QStringList row;
            for (int c = 0; c < used.columnCount(); ++c) {
                const QVariant v = sheet.range(cellAddress(s.top + r, s.left + c)).value();
                if (v.type() == QVariant::Double && v.toDouble() == double(qint64(v.toDouble())))
                    row << QString::number(qint64(v.toDouble()));
                else
                    row << v.toString();
            }
            s.rows.append(row);
        }
        content.append(s);
    }
    book.close();
    return content;
}

QString WorkbookProbe::newWorkbookSheetName()
{
    ExcelWorkbook book = d->books.add();
    const QString name = book.worksheets().item(1).name();
    book.close();
    return name;
}

QByteArray fileDigest(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1);
}

} // namespace exceltest
