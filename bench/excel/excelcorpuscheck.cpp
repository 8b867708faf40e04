// Checks the outputs that run-excel-corpus.sh made of one source workbook
// against the source, cell by cell as the cells show (dates as dates), and
// each sheet's visibility (visible, hidden, very hidden): the parts of the
// split by groups of two sheets and by runs of LINES rows, and the source
// joined downwards and by sheets on its own. Prints one line per output
// expected: "kept", "differs" (with the first difference) or "missing" (the
// job failed it visibly), and how many of the source's formulas that the
// output holds are formulas still ("formulas 40/42"). A formula kept is
// calculated anew: its number may show other last digits, and one whose
// result is new at every calculation (NOW, RAND) is not compared.
//
//   tess-excel-corpuscheck SOURCE SPLIT_DIR JOIN_DIR LINES
//   tess-excel-corpuscheck --lines SOURCE LINES PARTS
// The second form prints the run of rows to split SOURCE by: LINES, or more
// when its longest sheet would give more than PARTS parts.

#include "office/comapartmentguard.h"
#include "office/excelapplication.h"
#include "office/excelrange.h"
#include "office/excelsheets.h"
#include "office/excelworkbook.h"
#include "office/excelworkbooks.h"
#include "office/excelworksheet.h"
#include "tools/excel/a1address.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QTextStream>

#include <cmath>
#include <cstdio>
#include <limits>

namespace {

// Sheets larger than this are compared on their first rows only.
constexpr int kMaxCells = 20000;

struct Sheet
{
    QString name;
    bool visible = true;
    bool veryHidden = false;
    int top = 1;
    int left = 1;
    int rows = 0;
    int columns = 0;
    int lastRead = 0; // the last row read
    QHash<quint64, QString> cells; // (row << 32 | column) -> text shown
    QSet<quint64> formulas;        // the cells read that hold a formula
    QSet<quint64> volatiles;       // those whose result is new at every calculation (NOW, RAND …)
    QString text(int row, int column) const { return cells.value((quint64(row) << 32) | quint32(column)); }
    bool formula(int row, int column) const { return formulas.contains((quint64(row) << 32) | quint32(column)); }
    QString state() const
    {
        return veryHidden ? QStringLiteral("very hidden") : visible ? QStringLiteral("visible") : QStringLiteral("hidden");
    }
};

// Formulas of the source that an output holds, and how many of them are
// formulas there still.
struct FormulaCount
{
    int held = 0;
    int kept = 0;
};

// A formula calculated anew whose result is new at every calculation.
bool isVolatile(const QString &formula)
{
    static const QRegularExpression call(QStringLiteral("(?:\\b|\\.GET)(NOW|TODAY|RAND|RANDBETWEEN|RANDARRAY)\\s*\\("),
                                         QRegularExpression::CaseInsensitiveOption);
    return call.match(formula).hasMatch();
}

// The shown texts of a formula kept in an output and of its source cell
// tell the same result: equal, or the same number to the tolerance with
// which the jobs keep a formula (its result calculated anew).
bool sameShown(const QString &want, const QString &got)
{
    if (want == got)
        return true;
    // A workbook's stored boolean result (an .xlsx cell of type b) reads as
    // the number 1 or 0 until the office calculates it anew; Excel shows it
    // as TRUE or FALSE, and so does the formula calculated in an output.
    if ((want == QLatin1String("1") && got == QLatin1String("TRUE"))
        || (want == QLatin1String("0") && got == QLatin1String("FALSE")))
        return true;
    bool a = false;
    bool b = false;
    const double x = QString(want).remove(QLatin1Char(',')).toDouble(&a);
    const double y = QString(got).remove(QLatin1Char(',')).toDouble(&b);
    return a && b && std::fabs(x - y) <= 1e-7 * std::max(std::fabs(x), std::fabs(y));
}

QList<Sheet> readBook(ExcelWorkbooks &books, const QString &path, bool *ok, bool formulaTexts = false)
{
    QList<Sheet> book;
    ExcelWorkbook wb = books.open(path);
    *ok = !wb.isNull();
    if (!*ok)
        return book;
    ExcelSheets sheets = wb.worksheets();
    for (int i = 1; i <= sheets.count(); ++i) {
        const ExcelWorksheet ws = sheets.item(i);
        Sheet s;
        s.name = ws.name();
        s.visible = ws.visible();
        s.veryHidden = ws.veryHidden();
        const ExcelRange used = ws.usedRange();
        s.top = used.row();
        s.left = used.column();
        s.rows = used.rowCount();
        s.columns = used.columnCount();
        int read = 0;
        s.lastRead = s.top - 1;
        for (int r = s.top; r < s.top + s.rows && read + s.columns <= kMaxCells; ++r) {
            for (int c = s.left; c < s.left + s.columns; ++c, ++read) {
                const QString t = ws.range(cellAddress(r, c)).text();
                if (!t.isEmpty())
                    s.cells.insert((quint64(r) << 32) | quint32(c), t);
            }
            s.lastRead = r;
        }
        if (s.lastRead >= s.top) {
            const QVector<bool> mask = ws.range(rangeAddress(s.top, s.left, s.lastRead, s.left + s.columns - 1)).cellsWithFormula();
            for (int k = 0; k < mask.size(); ++k) {
                if (!mask.at(k))
                    continue;
                const int r = s.top + k / s.columns;
                const int c = s.left + k % s.columns;
                s.formulas.insert((quint64(r) << 32) | quint32(c));
                if (formulaTexts && isVolatile(ws.range(cellAddress(r, c)).formula()))
                    s.volatiles.insert((quint64(r) << 32) | quint32(c));
            }
        }
        // Read whole: every row past the used range is known to be empty.
        if (s.lastRead == s.top + s.rows - 1)
            s.lastRead = std::numeric_limits<int>::max() / 2;
        book.append(s);
    }
    wb.close();
    return book;
}

const Sheet *named(const QList<Sheet> &book, const QString &name)
{
    for (const Sheet &s : book) {
        if (s.name == name)
            return &s;
    }
    return nullptr;
}

// The source's cells of rows first..last, columns left..right, against the
// output sheet's cells moved by (dr, dc). The first difference, or empty;
// the source's formulas there counted into formulas.
QString compare(const Sheet &from, int first, int last, int left, int right, const Sheet &to, int dr, int dc,
                FormulaCount *formulas)
{
    // Rows past what either side read are not compared.
    last = qMin(last, qMin(from.lastRead, to.lastRead - dr));
    QString diff;
    for (int r = first; r <= last; ++r) {
        for (int c = left; c <= right; ++c) {
            const bool kept = from.formula(r, c) && to.formula(r + dr, c + dc);
            if (from.formula(r, c)) {
                ++formulas->held;
                formulas->kept += kept ? 1 : 0;
            }
            if (kept && from.volatiles.contains((quint64(r) << 32) | quint32(c)))
                continue;
            const QString want = from.text(r, c);
            const QString got = to.text(r + dr, c + dc);
            if (!(kept ? sameShown(want, got) : want == got) && diff.isEmpty())
                diff = QStringLiteral("%1!%2 '%3' became '%4'").arg(from.name, cellAddress(r, c), want, got);
        }
    }
    return diff;
}

class Checker
{
public:
    Checker(ExcelWorkbooks &books, const QString &source)
        : m_books(books)
    {
        const QFileInfo info(source);
        m_base = info.completeBaseName();
        m_suffix = info.suffix();
        bool ok = false;
        m_source = readBook(books, source, &ok, true);
        if (!ok)
            std::printf("unreadable %s\n", qPrintable(source));
    }
    bool readable() const { return !m_source.isEmpty(); }

    void checkGroups(const QString &dir, int groupSize)
    {
        for (int i = 0; i < m_source.size(); i += groupSize) {
            const int end = qMin(i + groupSize, m_source.size());
            const QString part = QDir(dir).filePath(m_base + QLatin1Char('.') + m_source.at(end - 1).name
                                                    + QLatin1Char('.') + m_suffix);
            QString diff;
            FormulaCount formulas;
            const QList<Sheet> out = readOutput(part, &diff);
            bool allHidden = true;
            for (int k = i; k < end; ++k)
                allHidden = allHidden && !m_source.at(k).visible;
            for (int k = i; k < end && !out.isEmpty(); ++k) {
                const Sheet &s = m_source.at(k);
                const Sheet *o = named(out, s.name);
                QString found;
                if (!o)
                    found = QStringLiteral("sheet %1 missing").arg(s.name);
                else if (o->state() != s.state() && !(allHidden && k == i && o->visible))
                    found = QStringLiteral("sheet %1 %2 became %3").arg(s.name, s.state(), o->state());
                if (o) {
                    const QString cells = compare(s, s.top, s.top + s.rows - 1, s.left, s.left + s.columns - 1, *o, 0, 0,
                                                  &formulas);
                    found = found.isEmpty() ? cells : found;
                }
                diff = diff.isEmpty() ? found : diff;
            }
            report(QStringLiteral("group"), part, out, diff, formulas);
        }
    }

    void checkRows(const QString &dir, int lines)
    {
        int n = 1;
        for (const Sheet &s : m_source) {
            for (int first = s.top; first < s.top + s.rows; first += lines) {
                const int last = qMin(first + lines - 1, s.top + s.rows - 1);
                const QString part = QDir(dir).filePath(QStringLiteral("%1.%2.行分割.%3.%4")
                                                            .arg(m_base, s.name)
                                                            .arg(n++, 2, 10, QLatin1Char('0'))
                                                            .arg(m_suffix));
                QString diff;
                FormulaCount formulas;
                const QList<Sheet> out = readOutput(part, &diff);
                if (!out.isEmpty())
                    diff = compare(s, first, last, s.left, s.left + s.columns - 1, out.first(), 1 - first, 1 - s.left,
                                   &formulas);
                report(QStringLiteral("rows"), part, out, diff, formulas);
            }
        }
    }

    void checkDownwards(const QString &joined)
    {
        QString diff;
        FormulaCount formulas;
        const QList<Sheet> out = readOutput(joined, &diff);
        int at = 1;
        for (const Sheet &s : m_source) {
            if (!out.isEmpty()) {
                const QString found = compare(s, s.top, s.top + s.rows - 1, s.left, s.left + s.columns - 1, out.first(),
                                              at - s.top, 1 - s.left, &formulas);
                diff = diff.isEmpty() ? found : diff;
            }
            at += s.rows;
        }
        report(QStringLiteral("downwards"), joined, out, diff, formulas);
    }

    void checkBySheets(const QString &joined)
    {
        QString diff;
        FormulaCount formulas;
        const QList<Sheet> out = readOutput(joined, &diff);
        for (const Sheet &s : m_source) {
            if (out.isEmpty())
                break;
            const Sheet *o = named(out, s.name);
            QString found;
            if (!o)
                found = QStringLiteral("sheet %1 missing").arg(s.name);
            else if (o->state() != s.state())
                found = QStringLiteral("sheet %1 %2 became %3").arg(s.name, s.state(), o->state());
            if (o) {
                const QString cells = compare(s, s.top, s.top + s.rows - 1, s.left, s.left + s.columns - 1, *o, 0, 0,
                                              &formulas);
                found = found.isEmpty() ? cells : found;
            }
            diff = diff.isEmpty() ? found : diff;
        }
        report(QStringLiteral("sheets"), joined, out, diff, formulas);
    }

private:
    QList<Sheet> readOutput(const QString &path, QString *diff)
    {
        if (!QFileInfo::exists(path))
            return {};
        bool ok = false;
        QList<Sheet> out = readBook(m_books, path, &ok);
        if (!ok)
            *diff = QStringLiteral("unreadable");
        return out;
    }

    static void report(const QString &way, const QString &path, const QList<Sheet> &out, const QString &diff,
                       const FormulaCount &formulas)
    {
        const bool exists = QFileInfo::exists(path);
        const char *verdict = !exists ? "missing" : (diff.isEmpty() && !out.isEmpty() ? "kept" : "differs");
        const QString counted = exists ? QStringLiteral("formulas %1/%2 ").arg(formulas.kept).arg(formulas.held) : QString();
        std::printf("%s %s %s %s%s\n", verdict, qPrintable(way), qPrintable(QFileInfo(path).fileName()), qPrintable(counted),
                    qPrintable(diff));
        std::fflush(stdout);
    }

    ExcelWorkbooks &m_books;
    QString m_base;
    QString m_suffix;
    QList<Sheet> m_source;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const bool linesOnly = args.size() == 5 && args.at(1) == QLatin1String("--lines");
    if (args.size() != 5) {
        std::fprintf(stderr, "usage: tess-excel-corpuscheck SOURCE SPLIT_DIR JOIN_DIR LINES\n"
                             "       tess-excel-corpuscheck --lines SOURCE LINES PARTS\n");
        return 2;
    }
    ComApartmentGuard guard;
    QString error;
    ExcelApplication excel = ExcelApplication::create(&error);
    if (excel.isNull()) {
        std::fprintf(stderr, "no office: %s\n", qPrintable(error));
        return 1;
    }
    ExcelWorkbooks books = excel.workbooks();
    if (linesOnly) {
        int longest = 0;
        ExcelWorkbook wb = books.open(args.at(2));
        ExcelSheets sheets = wb.worksheets();
        for (int i = 1; i <= sheets.count(); ++i)
            longest = qMax(longest, sheets.item(i).usedRange().rowCount());
        wb.close();
        const int parts = qMax(1, args.at(4).toInt());
        std::printf("%d\n", qMax(args.at(3).toInt(), (longest + parts - 1) / parts));
    }
    if (!linesOnly) {
        Checker check(books, args.at(1));
        if (check.readable()) {
            const QString suffix = QFileInfo(args.at(1)).suffix();
            check.checkGroups(args.at(2), 2);
            check.checkRows(args.at(2), args.at(4).toInt());
            check.checkDownwards(QDir(args.at(3)).filePath(QStringLiteral("down.") + suffix));
            check.checkBySheets(QDir(args.at(3)).filePath(QStringLiteral("sheets.") + suffix));
        }
    }
    books.clear();
    excel.quit();
    return 0;
}
