#include "office/excelworkbook.h"

#include "office/excelsheets.h"
#include "office/excelcells_p.h"
#include "office/officeobjects_p.h"
#include "office/odsformulastyles.h"
#include "office/ooxmlnumbers.h"
#include "office/ooxmlpackage.h"
#include "office/unoconvert.h"
#include "office/workbooksheetstates.h"

#include <QFile>
#include <QFileInfo>

#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/container/XNamed.hpp>

#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/frame/XController.hpp>
#include <com/sun/star/frame/XFrame.hpp>
#include <com/sun/star/awt/XWindow.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/sheet/XCellRangeData.hpp>
#include <com/sun/star/sheet/XSpreadsheetView.hpp>
#include <com/sun/star/util/Date.hpp>

namespace {

// Document settings that change what a cell's value is or shows.
const char *const valueSettings[] = {
    "NullDate",       "CalcAsShown",   "IsIterationEnabled", "IterationCount", "IterationEpsilon",
    "IgnoreCase",     "MatchWholeCell", "RegularExpressions", "Wildcards",      "LookUpLabels",
    "StandardDecimals",
};

bool isVisible(const css::uno::Reference<css::sheet::XSpreadsheet> &sheet)
{
    bool shown = true;
    css::uno::Reference<css::beans::XPropertySet>(sheet, css::uno::UNO_QUERY_THROW)
            ->getPropertyValue(rtl::OUString("IsVisible"))
        >>= shown;
    return shown;
}

// The .xls and .xlsx exports write the sheet that the document's view
// shows as the active and so visible one, even when it is hidden, and a
// view that is not on screen is not asked: it shows the first sheet then.
// For a workbook with a hidden sheet the view goes to the first visible
// sheet and shows for the save; the window shown is returned, to be hidden
// again after it.
css::uno::Reference<css::awt::XWindow> showVisibleSheet(const css::uno::Reference<css::sheet::XSpreadsheetDocument> &doc)
{
    css::uno::Reference<css::container::XIndexAccess> sheets(doc->getSheets(), css::uno::UNO_QUERY_THROW);
    css::uno::Reference<css::sheet::XSpreadsheet> first;
    bool anyHidden = false;
    for (sal_Int32 i = 0; i < sheets->getCount(); ++i) {
        css::uno::Reference<css::sheet::XSpreadsheet> sheet(sheets->getByIndex(i), css::uno::UNO_QUERY_THROW);
        if (!isVisible(sheet))
            anyHidden = true;
        else if (!first.is())
            first = sheet;
    }
    if (!anyHidden || !first.is())
        return {};
    css::uno::Reference<css::frame::XModel> model(doc, css::uno::UNO_QUERY_THROW);
    css::uno::Reference<css::sheet::XSpreadsheetView> view(model->getCurrentController(), css::uno::UNO_QUERY);
    if (!view.is())
        return {};
    if (!isVisible(view->getActiveSheet()))
        view->setActiveSheet(first);
    const auto frame = css::uno::Reference<css::frame::XController>(view, css::uno::UNO_QUERY_THROW)->getFrame();
    const auto window = frame.is() ? frame->getContainerWindow() : nullptr;
    if (!window.is())
        return {};
    window->setVisible(true);
    frame->activate();
    return window;
}

// The exact values of the number cells of sheet in the given rows, by
// place, read a block of rows at a time.
QHash<quint64, double> exactNumbers(const css::uno::Reference<css::sheet::XSpreadsheet> &sheet, const QList<int> &rows)
{
    QHash<quint64, double> exact;
    css::table::CellRangeAddress area;
    if (rows.isEmpty() || !usedArea(sheet, &area))
        return exact;
    constexpr int kBlock = 2048;
    for (int i = 0; i < rows.size();) {
        const int first = rows.at(i);
        int last = first;
        while (i < rows.size() && rows.at(i) < first + kBlock)
            last = rows.at(i++);
        if (last < area.StartRow || first > area.EndRow)
            continue;
        const sal_Int32 top = std::max<sal_Int32>(first, area.StartRow);
        const sal_Int32 bottom = std::min<sal_Int32>(last, area.EndRow);
        css::uno::Reference<css::sheet::XCellRangeData> data(
            sheet->getCellRangeByPosition(area.StartColumn, top, area.EndColumn, bottom), css::uno::UNO_QUERY_THROW);
        const auto values = data->getDataArray();
        for (sal_Int32 y = 0; y < values.getLength(); ++y) {
            for (sal_Int32 x = 0; x < values[y].getLength(); ++x) {
                double d = 0;
                if (values[y][x] >>= d)
                    exact.insert(OoxmlNumbers::key(area.StartColumn + x, top + y), d);
            }
        }
    }
    return exact;
}

// The value elements of a sheet part whose text begins or ends with white
// space, marked to keep it; empty when there are none.
QByteArray withSpacesKept(const QByteArray &xml)
{
    static const QByteArray open("<v>");
    static const QByteArray close("</v>");
    const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    QByteArray out;
    int from = 0;
    for (int at = xml.indexOf(open); at >= 0; at = xml.indexOf(open, at + open.size())) {
        const int text = at + open.size();
        const int end = xml.indexOf(close, text);
        if (end < 0)
            break;
        if (end > text && (isSpace(xml.at(text)) || isSpace(xml.at(end - 1)))) {
            out += xml.mid(from, at - from) + "<v xml:space=\"preserve\">";
            from = text;
        }
    }
    return from == 0 ? QByteArray() : out + xml.mid(from);
}

} // namespace

ExcelSheets ExcelWorkbook::worksheets() const
{
    ExcelSheets sheets;
    if (d && d->session->alive())
        sheets = OfficeObjects::make<ExcelSheets>(d);
    return sheets;
}

ExcelSheets ExcelWorkbook::sheets() const
{
    return worksheets();
}

// A formula cell of an .ods file written without a style of its own shows,
// when read again, its result's kind where it showed General.
static bool nameFormulaStyles(const QString &path, QString *error)
{
    OoxmlPackage package;
    if (!package.read(path, error))
        return false;
    const QByteArray content = OdsFormulaStyles::withOwnStyles(package.part("content.xml"));
    if (content.isEmpty())
        return true;
    package.replace("content.xml", content);
    return package.write(path, error);
}

bool ExcelWorkbook::saveAs(const QString &fileName, const QString &password)
{
    if (!d)
        return false;
    // The office cuts what lies beyond the old binary format's last row and
    // column without a word; such a workbook is not written in it.
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == QLatin1String("xls") || suffix == QLatin1String("xlt")) {
        bool fits = true;
        const bool read = d->session->call([&] {
            css::uno::Reference<css::container::XIndexAccess> sheets(d->doc->getSheets(), css::uno::UNO_QUERY_THROW);
            for (sal_Int32 i = 0; i < sheets->getCount() && fits; ++i) {
                css::uno::Reference<css::sheet::XSpreadsheet> sheet(sheets->getByIndex(i), css::uno::UNO_QUERY_THROW);
                css::table::CellRangeAddress area;
                fits = !usedArea(sheet, &area) || (area.EndRow < 65536 && area.EndColumn < 256);
            }
        });
        if (!read)
            return false;
        if (!fits) {
            d->session->setLastError(QStringLiteral("more rows or columns than the .xls format holds: ") + fileName);
            d->session->setFileFailure(QStringLiteral("表格超出了.xls格式的65536行或256列"));
            return false;
        }
    }
    css::uno::Reference<css::awt::XWindow> shown;
    if (!d->session->call([&] { shown = showVisibleSheet(d->doc); }))
        return false;
    bool stored = storeDocument(*d->session, d->doc, fileName, password, OfficeKind::Calc);
    if (shown.is())
        d->session->call([&] { shown->setVisible(false); });
    if (stored && password.isEmpty() && (suffix == QLatin1String("ods") || suffix == QLatin1String("ots"))) {
        QString error;
        stored = nameFormulaStyles(fileName, &error);
        if (!stored) {
            d->session->setLastError(error);
            d->session->setFileFailure(QStringLiteral("写出的文件中无法保留公式单元格的数字格式"));
            QFile::remove(fileName);
        }
    }
    return stored && keepWhatTheOfficeWritesOtherwise(fileName);
}

bool ExcelWorkbook::keepWhatTheOfficeWritesOtherwise(const QString &fileName)
{
    if (!WorkbookSheetStates::keepsState(fileName))
        return true;
    QStringList names;
    const bool read = d->session->call([&] {
        css::uno::Reference<css::container::XIndexAccess> sheets(d->doc->getSheets(), css::uno::UNO_QUERY_THROW);
        for (sal_Int32 i = 0; i < sheets->getCount(); ++i) {
            css::uno::Reference<css::sheet::XSpreadsheet> sheet(sheets->getByIndex(i), css::uno::UNO_QUERY_THROW);
            const QString name = fromOU(css::uno::Reference<css::container::XNamed>(sheet, css::uno::UNO_QUERY_THROW)->getName());
            if (!isVisible(sheet) && d->session->isVeryHidden(d->doc, name))
                names << name;
        }
    });
    QString error;
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    const bool package = suffix != QLatin1String("xls") && suffix != QLatin1String("xlt");
    if (read && WorkbookSheetStates::markVeryHidden(fileName, names, &error)
        && (!package || putPackageRight(fileName, &error)))
        return true;
    if (!error.isEmpty())
        d->session->setLastError(error);
    d->session->setFileFailure(QStringLiteral("写出的文件中无法保留深度隐藏的工作表、文字两端的空格或数字的全部位数"));
    // A file that shows what should stay very hidden, or lost spaces of the
    // workbook's texts, is no copy of the workbook.
    QFile::remove(fileName);
    return false;
}

// The office writes a formula's text result that begins or ends with white
// space into an .xlsx sheet without marking the space as kept, and readers
// of the file, the office too, then drop it: " MUSHROOM! " came back as
// " MUSHROOM!". It writes numbers with fifteen digits. The space is marked
// and the numbers are written exactly in the file written.
bool ExcelWorkbook::putPackageRight(const QString &path, QString *error)
{
    OoxmlPackage package;
    if (!package.read(path, error))
        return false;
    const QByteArray workbook = package.workbookPartName();
    const QByteArray folder = workbook.left(workbook.lastIndexOf('/') + 1);
    const QByteArray rels = folder + "_rels/" + workbook.mid(folder.size()) + ".rels";
    const QList<QByteArray> parts = OoxmlNumbers::sheetParts(workbook, package.part(workbook), package.part(rels));
    bool read = true;
    for (int i = 0; i < parts.size() && read; ++i) {
        QByteArray xml = package.part(parts.at(i));
        if (xml.isEmpty())
            continue;
        const QList<int> rows = OoxmlNumbers::numberRows(xml);
        QHash<quint64, double> exact;
        read = d->session->call([&] {
            css::uno::Reference<css::container::XIndexAccess> sheets(d->doc->getSheets(), css::uno::UNO_QUERY_THROW);
            if (i < sheets->getCount())
                exact = exactNumbers(css::uno::Reference<css::sheet::XSpreadsheet>(sheets->getByIndex(i), css::uno::UNO_QUERY_THROW), rows);
        });
        const QByteArray exactXml = OoxmlNumbers::withExactValues(xml, exact);
        if (!exactXml.isEmpty())
            xml = exactXml;
        const QByteArray kept = withSpacesKept(xml);
        if (!kept.isEmpty())
            xml = kept;
        if (!exactXml.isEmpty() || !kept.isEmpty())
            package.replace(parts.at(i), xml);
    }
    if (!read) {
        if (error)
            *error = QStringLiteral("cannot read the workbook's numbers: ") + d->session->lastError();
        return false;
    }
    return !package.changed() || package.write(path, error);
}

bool ExcelWorkbook::save()
{
    return d && storeDocumentInPlace(*d->session, d->doc);
}

bool ExcelWorkbook::close()
{
    return d && closeTrackedDocument(*d->session, d->doc);
}

bool ExcelWorkbook::date1904() const
{
    css::util::Date nullDate;
    if (!d)
        return false;
    d->session->call([&] {
        css::uno::Reference<css::beans::XPropertySet>(d->doc, css::uno::UNO_QUERY_THROW)
                ->getPropertyValue(rtl::OUString("NullDate"))
            >>= nullDate;
    });
    return nullDate.Year == 1904 && nullDate.Month == 1 && nullDate.Day == 1;
}

bool ExcelWorkbook::takeSettingsFrom(const ExcelWorkbook &source)
{
    if (!d || !source.d || d->session != source.d->session)
        return false;
    return d->session->call([&] {
        css::uno::Reference<css::beans::XPropertySet> from(source.d->doc, css::uno::UNO_QUERY_THROW);
        css::uno::Reference<css::beans::XPropertySet> to(d->doc, css::uno::UNO_QUERY_THROW);
        for (const char *name : valueSettings) {
            const rtl::OUString key = rtl::OUString::createFromAscii(name);
            if (!from->getPropertySetInfo()->hasPropertyByName(key))
                continue;
            const css::uno::Any value = from->getPropertyValue(key);
            if (to->getPropertyValue(key) != value)
                to->setPropertyValue(key, value);
        }
    });
}
