#include "office/excelcells_p.h"

#include "office/unoconvert.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QUrl>

#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/lang/Locale.hpp>
#include <com/sun/star/container/XNamed.hpp>
#include <com/sun/star/lang/DisposedException.hpp>
#include <com/sun/star/sheet/CellFlags.hpp>
#include <com/sun/star/sheet/FormulaResult.hpp>
#include <com/sun/star/sheet/XNamedRange.hpp>
#include <com/sun/star/sheet/XNamedRanges.hpp>
#include <com/sun/star/sheet/XCellRangeAddressable.hpp>
#include <com/sun/star/sheet/XCellRangesQuery.hpp>
#include <com/sun/star/sheet/XSheetCellCursor.hpp>
#include <com/sun/star/sheet/XSheetCellRange.hpp>
#include <com/sun/star/sheet/XSheetCellRanges.hpp>
#include <com/sun/star/sheet/XSheetOperation.hpp>
#include <com/sun/star/sheet/XUsedAreaCursor.hpp>
#include <com/sun/star/table/CellContentType.hpp>
#include <com/sun/star/table/XCell.hpp>
#include <com/sun/star/text/XText.hpp>
#include <com/sun/star/util/XNumberFormats.hpp>
#include <com/sun/star/util/XNumberFormatsSupplier.hpp>
#include <com/sun/star/util/XSearchDescriptor.hpp>
#include <com/sun/star/util/XSearchable.hpp>

#include <QDebug>

#include <cmath>

namespace {

// What a cell shows, as far as its value goes.
struct Result
{
    enum Kind { Empty, Number, Text, Error } kind = Empty;
    double number = 0;
    QString text;
};

QString cellText(const css::uno::Reference<css::table::XCell> &cell)
{
    return fromOU(css::uno::Reference<css::text::XText>(cell, css::uno::UNO_QUERY_THROW)->getString());
}

Result resultOf(const css::uno::Reference<css::table::XCell> &cell)
{
    Result r;
    switch (cell->getType()) {
    case css::table::CellContentType_VALUE:
        r.kind = Result::Number;
        r.number = cell->getValue();
        break;
    case css::table::CellContentType_TEXT:
        r.kind = Result::Text;
        r.text = cellText(cell);
        break;
    case css::table::CellContentType_FORMULA: {
        if (cell->getError() != 0) {
            r.kind = Result::Error;
            r.text = cellText(cell);
            break;
        }
        sal_Int32 type = 0;
        css::uno::Reference<css::beans::XPropertySet>(cell, css::uno::UNO_QUERY_THROW)
                ->getPropertyValue(rtl::OUString("FormulaResultType2"))
            >>= type;
        if (type == css::sheet::FormulaResult::VALUE) {
            r.number = cell->getValue();
            // A formula that shows an empty cell (an array's element taken
            // from one) counts as a value of 0, but shows nothing.
            r.kind = r.number == 0 && cellText(cell).isEmpty() ? Result::Empty : Result::Number;
        } else {
            r.kind = Result::Text;
            r.text = cellText(cell);
        }
        break;
    }
    default:
        break;
    }
    return r;
}

// "B3" for column 1, row 2 counted from 0.
QString cellName(sal_Int32 column, sal_Int32 row)
{
    QString letters;
    for (sal_Int32 n = column + 1; n > 0; n = (n - 1) / 26)
        letters.prepend(QChar(u'A' + (n - 1) % 26));
    return letters + QString::number(row + 1);
}

QString describeResult(const Result &r)
{
    switch (r.kind) {
    case Result::Number:
        return QString::number(r.number, 'g', 17);
    case Result::Text:
    case Result::Error:
        return r.text;
    case Result::Empty:
        break;
    }
    return QString();
}

// Two offices, or two versions of one, compute the series and iterations of
// engineering and financial functions (BESSEL, XIRR, RATE …) to about seven
// significant digits alike and differ beyond; Excel's own RATE stops within
// 1e-7. A number result agreeing that far is the same result.
constexpr double kSameNumber = 1e-7;

bool same(const Result &a, const Result &b)
{
    if (a.kind != b.kind)
        return false;
    switch (a.kind) {
    case Result::Number:
        return a.number == b.number
               || std::fabs(a.number - b.number) <= kSameNumber * std::max(std::fabs(a.number), std::fabs(b.number));
    case Result::Text:
    case Result::Error:
        return a.text == b.text;
    case Result::Empty:
        return true;
    }
    return false;
}

// The office reads the cached text results of an .xlsx workbook's formulas
// as they stand in the file, control characters still escaped ("_x0007_"
// for CHAR(7)), though it reads texts of cells unescaped. The characters
// the escapes stand for are what the cell holds.
QString unescapedOoxml(const QString &text)
{
    if (!text.contains(QLatin1String("_x")))
        return text;
    static const QRegularExpression escape(QStringLiteral("_x([0-9A-Fa-f]{4})_"));
    QString plain;
    int from = 0;
    auto it = escape.globalMatch(text);
    while (it.hasNext()) {
        const auto m = it.next();
        if (m.capturedStart() < from)
            continue;
        plain += text.mid(from, m.capturedStart() - from) + QChar(m.captured(1).toUShort(nullptr, 16));
        from = m.capturedEnd();
    }
    return plain + text.mid(from);
}

// The control characters that XML 1.0 cannot hold, and so no OpenDocument
// file: its writers leave them out of a formula's stored text result.
QString withoutXmlControls(const QString &text)
{
    QString kept;
    kept.reserve(text.size());
    for (const QChar c : text) {
        if (c.unicode() >= 0x20 || c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r'))
            kept += c;
    }
    return kept;
}

// How the workbook file a document was read from stores text results.
enum class StoredText { AsIs, Escaped, WithoutControls };

StoredText storedTextOf(const css::uno::Reference<css::sheet::XSpreadsheetDocument> &doc)
{
    css::uno::Reference<css::frame::XModel> model(doc, css::uno::UNO_QUERY);
    if (!model.is())
        return StoredText::AsIs;
    const auto args = model->getArgs();
    for (const auto &arg : args) {
        rtl::OUString filter;
        if (arg.Name != "FilterName" || !(arg.Value >>= filter))
            continue;
        if (filter.indexOf("Excel 2007") >= 0 || filter.indexOf("Office Open XML") >= 0)
            return StoredText::Escaped;
        if (filter.startsWith("calc8") || filter.indexOf("OpenDocument") >= 0 || filter.startsWith("StarOffice XML"))
            return StoredText::WithoutControls;
    }
    return StoredText::AsIs;
}

// The source's text result as the cell holds it, where the file stored it
// otherwise; got as its file would store it when that is all the difference.
void compareAsStored(StoredText stored, const Result &got, Result *want)
{
    if (want->kind != Result::Text || got.kind != Result::Text || same(got, *want))
        return;
    if (stored == StoredText::Escaped)
        want->text = unescapedOoxml(want->text);
    else if (stored == StoredText::WithoutControls && withoutXmlControls(got.text) == want->text)
        want->text = got.text;
}

// The number formats of a document by key, as format code and locale: the
// same format has other keys in other documents.
class NumberFormats
{
public:
    explicit NumberFormats(const css::uno::Reference<css::sheet::XSpreadsheetDocument> &doc)
        : m_formats(css::uno::Reference<css::util::XNumberFormatsSupplier>(doc, css::uno::UNO_QUERY_THROW)->getNumberFormats())
    {
    }

    struct Format
    {
        rtl::OUString code;
        css::lang::Locale locale;
        bool operator==(const Format &o) const
        {
            return code == o.code && locale.Language == o.locale.Language && locale.Country == o.locale.Country
                   && locale.Variant == o.locale.Variant;
        }
    };

    Format format(sal_Int32 key)
    {
        const auto found = m_byKey.constFind(key);
        if (found != m_byKey.cend())
            return *found;
        Format f;
        const auto props = m_formats->getByKey(key);
        props->getPropertyValue(rtl::OUString("FormatString")) >>= f.code;
        props->getPropertyValue(rtl::OUString("Locale")) >>= f.locale;
        m_byKey.insert(key, f);
        return f;
    }

    // The key of f here, added when the document does not have it yet.
    sal_Int32 keyOf(const Format &f)
    {
        const sal_Int32 key = m_formats->queryKey(f.code, f.locale, false);
        return key >= 0 ? key : m_formats->addNew(f.code, f.locale);
    }

private:
    css::uno::Reference<css::util::XNumberFormats> m_formats;
    QHash<sal_Int32, Format> m_byKey;
};

sal_Int32 numberFormatKey(const css::uno::Reference<css::table::XCell> &cell)
{
    sal_Int32 key = 0;
    css::uno::Reference<css::beans::XPropertySet>(cell, css::uno::UNO_QUERY_THROW)
            ->getPropertyValue(rtl::OUString("NumberFormat"))
        >>= key;
    return key;
}

// A formula the office calculates anew in a cell of the standard format
// (General) shows its result in the format of the result's kind (a date for
// WORKDAY.INTL, a currency for PMT), and the workbook exports write that
// format, where the source's cell showed General; the cell keeps it when its
// result replaces the formula. A format set on the cell itself, General too,
// is what they write: a copied formula that shows otherwise than its source
// cell, and a formula replaced by its result, get the source cell's format.
void setSourceFormat(NumberFormats &sourceFormats, const css::uno::Reference<css::table::XCell> &from,
                     NumberFormats &targetFormats, const css::uno::Reference<css::table::XCell> &to)
{
    const sal_Int32 key = targetFormats.keyOf(sourceFormats.format(numberFormatKey(from)));
    css::uno::Reference<css::beans::XPropertySet>(to, css::uno::UNO_QUERY_THROW)
        ->setPropertyValue(rtl::OUString("NumberFormat"), css::uno::Any(key));
}

void keepShownFormat(NumberFormats &sourceFormats, const css::uno::Reference<css::table::XCell> &from,
                     NumberFormats &targetFormats, const css::uno::Reference<css::table::XCell> &to)
{
    if (cellText(from) != cellText(to))
        setSourceFormat(sourceFormats, from, targetFormats, to);
}

// Their result is new at every calculation: a difference says nothing.
bool isVolatile(const QString &formula)
{
    // The analysis add-in's own (COM.SUN.STAR.SHEET.ADDIN.ANALYSIS.GETRANDBETWEEN) too.
    static const QRegularExpression volatileCall(QStringLiteral("(?:\\b|\\.GET)(NOW|TODAY|RAND|RANDBETWEEN|RAND\\.NV|RANDBETWEEN\\.NV)\\s*\\("),
                                                 QRegularExpression::CaseInsensitiveOption);
    return volatileCall.match(formula).hasMatch();
}

// A reference across sheets of another file: the office computes it while
// that file is open but cannot write it into a workbook file, which then
// reads back an error.
bool hasExternal3D(const QString &formula)
{
    static const QRegularExpression external3D(QStringLiteral(":\\s*'(?:[^']|'')*'#\\$"));
    return formula.contains(QLatin1String("'#$")) && external3D.match(formula).hasMatch();
}

// An error of the office's own ("Err:508", a formula it cannot read): no
// workbook format holds it, so the formula would read back as another error.
bool isOwnError(const Result &r)
{
    return r.kind == Result::Error && r.text.startsWith(QLatin1String("Err:"));
}

// The defined names of the document's or of one sheet's collection, by name.
QHash<QString, css::uno::Reference<css::sheet::XNamedRange>> namedRanges(
    const css::uno::Reference<css::uno::XInterface> &owner)
{
    QHash<QString, css::uno::Reference<css::sheet::XNamedRange>> found;
    css::uno::Reference<css::beans::XPropertySet> props(owner, css::uno::UNO_QUERY);
    const rtl::OUString key("NamedRanges");
    if (!props.is() || !props->getPropertySetInfo()->hasPropertyByName(key))
        return found;
    css::uno::Reference<css::sheet::XNamedRanges> names(props->getPropertyValue(key), css::uno::UNO_QUERY);
    if (!names.is())
        return found;
    const auto all = names->getElementNames();
    for (const auto &name : all)
        found.insert(fromOU(name), css::uno::Reference<css::sheet::XNamedRange>(names->getByName(name), css::uno::UNO_QUERY));
    return found;
}

// The words of a formula or a name's content that may be names: outside
// texts and quoted sheet or file names, not followed by "(". Upper case, as
// names match whatever their case.
QSet<QString> wordsOf(const QString &expression)
{
    static const QRegularExpression quoted(QStringLiteral("\"(?:[^\"]|\"\")*\"|'(?:[^']|'')*'"));
    static const QRegularExpression word(QStringLiteral("(?<![\\w.$])([A-Za-z_\\\\][\\w.]*+)(?!\\s*\\()"));
    QString bare = expression;
    bare.replace(quoted, QStringLiteral(" "));
    QSet<QString> words;
    auto it = word.globalMatch(bare);
    while (it.hasNext())
        words.insert(it.next().captured(1).toUpper());
    return words;
}

// Names, seen from sheet, that cannot keep their value in the file written:
// an external reference (a workbook format keeps no last value for it), or
// a reference lost on the way (#REF!, #NAME?), directly or through another
// such name. Upper case.
QSet<QString> unsafeNames(const css::uno::Reference<css::sheet::XSpreadsheetDocument> &doc,
                          const css::uno::Reference<css::sheet::XSpreadsheet> &sheet)
{
    QHash<QString, QString> contents; // upper-case name -> content; the sheet's own win
    for (const auto &owner : {css::uno::Reference<css::uno::XInterface>(doc), css::uno::Reference<css::uno::XInterface>(sheet)}) {
        const auto names = namedRanges(owner);
        for (auto it = names.cbegin(); it != names.cend(); ++it) {
            if (it.value().is())
                contents.insert(it.key().toUpper(), fromOU(it.value()->getContent()));
        }
    }
    QSet<QString> unsafe;
    for (auto it = contents.cbegin(); it != contents.cend(); ++it) {
        const QString &c = it.value();
        if (c.contains(QLatin1String("'#$")) || c.contains(QLatin1String("#REF!")) || c.contains(QLatin1String("#NAME?"))
            || c.contains(QLatin1String("Err:")))
            unsafe.insert(it.key());
    }
    for (bool grew = !unsafe.isEmpty(); grew;) {
        grew = false;
        for (auto it = contents.cbegin(); it != contents.cend(); ++it) {
            if (!unsafe.contains(it.key()) && wordsOf(it.value()).intersects(unsafe)) {
                unsafe.insert(it.key());
                grew = true;
            }
        }
    }
    return unsafe;
}

void putResult(const css::uno::Reference<css::table::XCell> &cell, const Result &r)
{
    switch (r.kind) {
    case Result::Number:
        cell->setValue(r.number);
        break;
    case Result::Text:
    case Result::Error:
        css::uno::Reference<css::text::XText>(cell, css::uno::UNO_QUERY_THROW)->setString(toOU(r.text));
        break;
    case Result::Empty:
        cell->setFormula(rtl::OUString());
        break;
    }
}

} // namespace

int keepSourceResults(const css::uno::Reference<css::sheet::XSpreadsheetDocument> &sourceDoc,
                      const css::uno::Reference<css::sheet::XSpreadsheet> &source,
                      const css::table::CellRangeAddress &area,
                      const css::uno::Reference<css::sheet::XSpreadsheetDocument> &targetDoc,
                      const css::uno::Reference<css::sheet::XSpreadsheet> &target, sal_Int32 column, sal_Int32 row)
{
    const sal_Int32 width = area.EndColumn - area.StartColumn;
    const sal_Int32 height = area.EndRow - area.StartRow;
    css::uno::Reference<css::sheet::XCellRangesQuery> query(
        target->getCellRangeByPosition(column, row, column + width, row + height), css::uno::UNO_QUERY_THROW);
    const auto formulas = query->queryContentCells(css::sheet::CellFlags::FORMULA);
    if (!formulas.is())
        return 0;
    int replaced = 0;
    const QSet<QString> unsafe = unsafeNames(targetDoc, target);
    const StoredText stored = storedTextOf(sourceDoc);
    NumberFormats sourceFormats(sourceDoc);
    NumberFormats targetFormats(targetDoc);
    const QString sheetName = fromOU(css::uno::Reference<css::container::XNamed>(target, css::uno::UNO_QUERY_THROW)->getName());
    const auto ranges = formulas->getRangeAddresses();
    for (const auto &r : ranges) {
        for (sal_Int32 y = r.StartRow; y <= r.EndRow; ++y) {
            for (sal_Int32 x = r.StartColumn; x <= r.EndColumn; ++x) {
                const auto to = target->getCellByPosition(x, y);
                const auto from = source->getCellByPosition(x - column + area.StartColumn, y - row + area.StartRow);
                Result want = resultOf(from);
                const Result got = resultOf(to);
                compareAsStored(stored, got, &want);
                const QString formula = fromOU(to->getFormula());
                QString why;
                if (hasExternal3D(formula))
                    why = QStringLiteral("对其他文件的三维引用无法写入文件");
                else if (isOwnError(want))
                    why = QStringLiteral("错误 %1 无法写入文件").arg(want.text);
                else if (!unsafe.isEmpty() && wordsOf(formula).intersects(unsafe))
                    why = QStringLiteral("所用的名称无法保留结果");
                else if (!same(got, want) && !isVolatile(fromOU(from->getFormula())))
                    why = QStringLiteral("结果 %1 而非 %2").arg(describeResult(got), describeResult(want));
                if (why.isEmpty()) {
                    keepShownFormat(sourceFormats, from, targetFormats, to);
                    continue;
                }
                putResult(to, want);
                setSourceFormat(sourceFormats, from, targetFormats, to);
                ++replaced;
                qInfo().noquote() << QStringLiteral("公式改为数值：%1!%2 %3 %4").arg(sheetName, cellName(x, y), formula, why);
            }
        }
    }
    return replaced;
}

bool usedArea(const css::uno::Reference<css::sheet::XSpreadsheet> &sheet, css::table::CellRangeAddress *area)
{
    css::uno::Reference<css::sheet::XSheetCellCursor> cursor = sheet->createCursor();
    css::uno::Reference<css::sheet::XUsedAreaCursor> used(cursor, css::uno::UNO_QUERY_THROW);
    used->gotoStartOfUsedArea(false);
    used->gotoEndOfUsedArea(true);
    *area = css::uno::Reference<css::sheet::XCellRangeAddressable>(cursor, css::uno::UNO_QUERY_THROW)->getRangeAddress();
    if (area->StartColumn != area->EndColumn || area->StartRow != area->EndRow)
        return true;
    return sheet->getCellByPosition(area->StartColumn, area->StartRow)->getType() != css::table::CellContentType_EMPTY;
}

void takeVisibility(const css::uno::Reference<css::sheet::XSpreadsheet> &source,
                    const css::uno::Reference<css::sheet::XSpreadsheet> &target)
{
    css::uno::Reference<css::beans::XPropertySet> from(source, css::uno::UNO_QUERY_THROW);
    css::uno::Reference<css::beans::XPropertySet> to(target, css::uno::UNO_QUERY_THROW);
    const css::uno::Any visible = from->getPropertyValue(rtl::OUString("IsVisible"));
    if (to->getPropertyValue(rtl::OUString("IsVisible")) != visible)
        to->setPropertyValue(rtl::OUString("IsVisible"), visible);
}

// The cells of sheet whose formulas may hold an external reference: found by
// the office in one call, as a join may hold many sheets of many formulas.
css::uno::Sequence<css::table::CellRangeAddress> cellsWithExternalReferences(
    const css::uno::Reference<css::sheet::XSpreadsheet> &sheet)
{
    try {
        css::uno::Reference<css::util::XSearchable> searchable(sheet, css::uno::UNO_QUERY_THROW);
        const auto descriptor = searchable->createSearchDescriptor();
        descriptor->setSearchString(rtl::OUString("'#$"));
        css::uno::Reference<css::beans::XPropertySet>(descriptor, css::uno::UNO_QUERY_THROW)
            ->setPropertyValue(rtl::OUString("SearchType"), css::uno::Any(sal_Int16(0))); // in formulas
        const auto found = searchable->findAll(descriptor);
        css::uno::Sequence<css::table::CellRangeAddress> ranges(found.is() ? found->getCount() : 0);
        for (sal_Int32 k = 0; k < ranges.getLength(); ++k) {
            ranges.getArray()[k] = css::uno::Reference<css::sheet::XCellRangeAddressable>(
                                       found->getByIndex(k), css::uno::UNO_QUERY_THROW)
                                       ->getRangeAddress();
        }
        return ranges;
    } catch (const css::lang::DisposedException &) {
        throw;
    } catch (const css::uno::Exception &) {
        // no search here: every formula is looked at
    }
    css::table::CellRangeAddress area;
    if (!usedArea(sheet, &area))
        return {};
    css::uno::Reference<css::sheet::XCellRangesQuery> query(
        sheet->getCellRangeByPosition(area.StartColumn, area.StartRow, area.EndColumn, area.EndRow),
        css::uno::UNO_QUERY_THROW);
    const auto formulas = query->queryContentCells(css::sheet::CellFlags::FORMULA);
    return formulas.is() ? formulas->getRangeAddresses() : css::uno::Sequence<css::table::CellRangeAddress>();
}

int localizeSheetReferences(const css::uno::Reference<css::sheet::XSpreadsheetDocument> &target,
                            const QString &sourceUrl)
{
    css::uno::Reference<css::container::XIndexAccess> sheets(target->getSheets(), css::uno::UNO_QUERY_THROW);
    QStringList names;
    for (sal_Int32 i = 0; i < sheets->getCount(); ++i)
        names << fromOU(css::uno::Reference<css::container::XNamed>(sheets->getByIndex(i), css::uno::UNO_QUERY_THROW)->getName());
    // 'url'#$Sheet. or 'url'#$'Sheet name'. ; the office may write the url
    // percent-encoded or not.
    static const QRegularExpression external(QStringLiteral("'((?:[^']|'')*)'#\\$((?:'(?:[^']|'')*')|[^.:'()]+)\\."));
    const QString decodedSource = QUrl::fromPercentEncoding(sourceUrl.toUtf8());
    // The expression with its references to sheets of the source that target
    // holds pointing at those; unchanged when it has none.
    const auto localized = [&](const QString &formula) {
        QString local;
        int from = 0;
        auto it = external.globalMatch(formula);
        while (it.hasNext()) {
            const auto m = it.next();
            QString url = m.captured(1);
            url.replace(QLatin1String("''"), QLatin1String("'"));
            QString name = m.captured(2);
            if (name.startsWith(QLatin1Char('\'')))
                name = name.mid(1, name.size() - 2).replace(QLatin1String("''"), QLatin1String("'"));
            if ((url != sourceUrl && url != decodedSource && QUrl::fromPercentEncoding(url.toUtf8()) != decodedSource)
                || !names.contains(name))
                continue;
            local += formula.mid(from, m.capturedStart() - from) + QLatin1Char('$') + m.captured(2) + QLatin1Char('.');
            from = m.capturedEnd();
        }
        return from == 0 ? formula : local + formula.mid(from);
    };
    int changed = 0;
    // Names that came along with a sheet point at the sheets of the part as
    // the cells do.
    QList<css::uno::Reference<css::uno::XInterface>> owners{css::uno::Reference<css::uno::XInterface>(target)};
    for (sal_Int32 i = 0; i < sheets->getCount(); ++i)
        owners << css::uno::Reference<css::uno::XInterface>(sheets->getByIndex(i), css::uno::UNO_QUERY);
    for (const auto &owner : owners) {
        const auto named = namedRanges(owner);
        for (const auto &range : named) {
            if (!range.is())
                continue;
            const QString content = fromOU(range->getContent());
            const QString local = localized(content);
            if (local != content)
                range->setContent(toOU(local));
        }
    }
    for (sal_Int32 i = 0; i < sheets->getCount(); ++i) {
        css::uno::Reference<css::sheet::XSpreadsheet> sheet(sheets->getByIndex(i), css::uno::UNO_QUERY_THROW);
        for (const auto &r : cellsWithExternalReferences(sheet)) {
            for (sal_Int32 y = r.StartRow; y <= r.EndRow; ++y) {
                for (sal_Int32 x = r.StartColumn; x <= r.EndColumn; ++x) {
                    const auto cell = sheet->getCellByPosition(x, y);
                    const QString formula = fromOU(cell->getFormula());
                    if (!formula.contains(QLatin1String("'#$")))
                        continue;
                    const QString local = localized(formula);
                    if (local == formula)
                        continue;
                    const Result before = resultOf(cell);
                    cell->setFormula(toOU(local));
                    if (same(resultOf(cell), before) || isVolatile(formula))
                        ++changed;
                    else
                        cell->setFormula(toOU(formula));
                }
            }
        }
    }
    return changed;
}

int flattenCutArrays(const css::uno::Reference<css::sheet::XSpreadsheet> &sheet,
                     const css::table::CellRangeAddress &area)
{
    const auto inside = [&](const css::table::CellRangeAddress &r) {
        return r.StartColumn >= area.StartColumn && r.EndColumn <= area.EndColumn && r.StartRow >= area.StartRow
               && r.EndRow <= area.EndRow;
    };
    // An array that reaches across the edge has a cell on one of the four
    // edge lines of area.
    const css::table::CellRangeAddress edges[] = {
        {area.Sheet, area.StartColumn, area.StartRow, area.EndColumn, area.StartRow},
        {area.Sheet, area.StartColumn, area.EndRow, area.EndColumn, area.EndRow},
        {area.Sheet, area.StartColumn, area.StartRow, area.StartColumn, area.EndRow},
        {area.Sheet, area.EndColumn, area.StartRow, area.EndColumn, area.EndRow},
    };
    QList<css::table::CellRangeAddress> cut;
    const auto known = [&](sal_Int32 x, sal_Int32 y) {
        for (const auto &r : cut) {
            if (x >= r.StartColumn && x <= r.EndColumn && y >= r.StartRow && y <= r.EndRow)
                return true;
        }
        return false;
    };
    for (const auto &edge : edges) {
        css::uno::Reference<css::sheet::XCellRangesQuery> query(
            sheet->getCellRangeByPosition(edge.StartColumn, edge.StartRow, edge.EndColumn, edge.EndRow),
            css::uno::UNO_QUERY_THROW);
        const auto formulas = query->queryContentCells(css::sheet::CellFlags::FORMULA);
        if (!formulas.is())
            continue;
        const auto ranges = formulas->getRangeAddresses();
        for (const auto &r : ranges) {
            for (sal_Int32 y = r.StartRow; y <= r.EndRow; ++y) {
                for (sal_Int32 x = r.StartColumn; x <= r.EndColumn; ++x) {
                    // The office shows every cell of an array with its
                    // formula in braces.
                    if (known(x, y) || !sheet->getCellByPosition(x, y)->getFormula().startsWith("{"))
                        continue;
                    css::uno::Reference<css::sheet::XSheetCellCursor> cursor = sheet->createCursorByRange(
                        css::uno::Reference<css::sheet::XSheetCellRange>(sheet->getCellRangeByPosition(x, y, x, y),
                                                                        css::uno::UNO_QUERY_THROW));
                    cursor->collapseToCurrentArray();
                    const auto array = css::uno::Reference<css::sheet::XCellRangeAddressable>(
                                           cursor, css::uno::UNO_QUERY_THROW)->getRangeAddress();
                    if (!inside(array))
                        cut << array;
                }
            }
        }
    }
    int cells = 0;
    for (const auto &array : cut) {
        QList<Result> results;
        for (sal_Int32 y = array.StartRow; y <= array.EndRow; ++y) {
            for (sal_Int32 x = array.StartColumn; x <= array.EndColumn; ++x) {
                results << resultOf(sheet->getCellByPosition(x, y));
                if (x >= area.StartColumn && x <= area.EndColumn && y >= area.StartRow && y <= area.EndRow)
                    ++cells;
            }
        }
        qInfo().noquote() << QStringLiteral("数组公式改为数值：%1:%2 %3 只有一部分单元格被复制")
                                 .arg(cellName(array.StartColumn, array.StartRow), cellName(array.EndColumn, array.EndRow),
                                      fromOU(sheet->getCellByPosition(array.StartColumn, array.StartRow)->getFormula()));
        const auto whole = sheet->getCellRangeByPosition(array.StartColumn, array.StartRow, array.EndColumn, array.EndRow);
        css::uno::Reference<css::sheet::XSheetOperation>(whole, css::uno::UNO_QUERY_THROW)
            ->clearContents(css::sheet::CellFlags::FORMULA);
        int i = 0;
        for (sal_Int32 y = array.StartRow; y <= array.EndRow; ++y) {
            for (sal_Int32 x = array.StartColumn; x <= array.EndColumn; ++x)
                putResult(sheet->getCellByPosition(x, y), results.at(i++));
        }
    }
    return cells;
}
