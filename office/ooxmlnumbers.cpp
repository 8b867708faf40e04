/*
 * Finds the number cells of a sheet part by pattern matching over its raw XML, and uses their byte
 * offsets to splice new value text into the otherwise untouched part. forEachNumberCell is the
 * shared walk: cellElement finds each cell, attribute reads its t and r, place turns r into a
 * zero-based column and row, and the callback gets where the <v> text lies. sheetParts maps the
 * workbook's sheets to part names through the relationships part.
 */
#include "office/ooxmlnumbers.h"

#include <QLocale>
#include <QRegularExpression>
#include <QString>

#include <cmath>

namespace {

// One <c …>…</c> or <c …/> element: its attributes and its content.
const QRegularExpression &cellElement()
{
    // The lazy match ends each element at its own </c>; group 2 is empty for self-closing cells,
    // which hold no value.
    static const QRegularExpression re(QStringLiteral("<c\\s([^>]*?)(?:/>|>(.*?)</c>)"),
                                       QRegularExpression::DotMatchesEverythingOption);
    return re;
}

QByteArray attribute(const QByteArray &attributes, const char *name)
{
    const QByteArray wanted = QByteArray(name) + "=\"";
    // A match counts only at the start or after whitespace, so asking for t does not stop inside a
    // longer name ending in t; a missing closing quote gives empty.
    for (int at = attributes.indexOf(wanted); at >= 0; at = attributes.indexOf(wanted, at + 1)) {
        if (at > 0 && attributes.at(at - 1) != ' ' && attributes.at(at - 1) != '\t' && attributes.at(at - 1) != '\n'
            && attributes.at(at - 1) != '\r')
            continue;
        const int value = at + wanted.size();
        const int end = attributes.indexOf('"', value);
        return end < 0 ? QByteArray() : attributes.mid(value, end - value);
    }
    return QByteArray();
}

// "G3" as column 6, row 2; false for anything else.
bool place(const QByteArray &ref, int *column, int *row)
{
    int i = 0;
    int c = 0;
    // Letters count in base 26 without a zero: AB10 gives 1*26+2 = 28, so column 27 and row 9;
    // lowercase letters, no digits or more than 16384 columns fail.
    while (i < ref.size() && ref.at(i) >= 'A' && ref.at(i) <= 'Z')
        c = c * 26 + (ref.at(i++) - 'A' + 1);
    if (i == 0 || i == ref.size() || c > 16384)
        return false;
    bool ok = false;
    const int r = ref.mid(i).toInt(&ok);
    if (!ok || r < 1)
        return false;
    *column = c - 1;
    *row = r - 1;
    return true;
}

struct NumberCell
{
    int column = 0;
    int row = 0;
    int valueStart = 0; // of the text inside <v>, in the part
    int valueLength = 0;
};

template<typename F>
void forEachNumberCell(const QByteArray &xml, F &&f)
{
    static const QByteArray open("<v>");
    static const QByteArray close("</v>");
    // Byte offsets: the part is matched as Latin-1 so that offsets are bytes.
    const QString text = QString::fromLatin1(xml);
    auto it = cellElement().globalMatch(text);
    while (it.hasNext()) {
        const auto m = it.next();
        if (m.capturedLength(2) == 0)
            continue;
        const QByteArray attributes = m.captured(1).toLatin1();
        const QByteArray type = attribute(attributes, "t");
        // A cell without t, or with t="n", is a number; any other type is skipped.
        if (!type.isEmpty() && type != "n")
            continue;
        NumberCell cell;
        if (!place(attribute(attributes, "r"), &cell.column, &cell.row))
            continue;
        const int content = m.capturedStart(2);
        // The <v> must lie inside this cell's content, so a cell holding only a formula never
        // takes the next cell's value.
        const int v = xml.indexOf(open, content);
        if (v < 0 || v >= m.capturedEnd(2))
            continue;
        const int end = xml.indexOf(close, v + open.size());
        if (end < 0 || end > m.capturedEnd(2))
            continue;
        cell.valueStart = v + open.size();
        cell.valueLength = end - cell.valueStart;
        f(cell);
    }
}

} // namespace

QList<int> OoxmlNumbers::numberRows(const QByteArray &sheetXml)
{
    QList<int> rows;
    forEachNumberCell(sheetXml, [&](const NumberCell &c) {
        // Cells arrive in document order, so only a change of row adds an entry.
        if (rows.isEmpty() || rows.last() != c.row)
            rows << c.row;
    });
    return rows;
}

QByteArray OoxmlNumbers::withExactValues(const QByteArray &sheetXml, const QHash<quint64, double> &exact)
{
    QByteArray out;
    int from = 0;
    forEachNumberCell(sheetXml, [&](const NumberCell &c) {
        const auto found = exact.constFind(key(c.column, c.row));
        if (found == exact.constEnd() || !std::isfinite(*found))
            return;
        bool ok = false;
        // For example 21916.0001157407 written against 21916.000115740742 differs by about
        // 4.2e-11, below 1e-14 times 21916, so it is replaced; an equal value is left alone.
        const double written = sheetXml.mid(c.valueStart, c.valueLength).toDouble(&ok);
        // Only what fifteen digits rounded: a value that is otherwise is not
        // this cell's, and stays as written.
        if (!ok || written == *found
            || std::fabs(written - *found) > 1e-14 * std::max(std::fabs(written), std::fabs(*found)))
            return;
        out += sheetXml.mid(from, c.valueStart - from);
        // The shortest text that reads back as the same double, so seventeen digits appear only
        // where needed.
        out += QString::number(*found, 'g', QLocale::FloatingPointShortest).toLatin1();
        from = c.valueStart + c.valueLength;
    });
    // from stays 0 only when nothing was replaced, as a value never starts at byte 0.
    return from == 0 ? QByteArray() : out + sheetXml.mid(from);
}

QList<QByteArray> OoxmlNumbers::sheetParts(const QByteArray &workbookName, const QByteArray &workbookXml,
                                           const QByteArray &rels)
{
    QHash<QByteArray, QByteArray> targets;
    static const QRegularExpression relationship(QStringLiteral("<Relationship\\s([^>]*?)/?>"));
    auto r = relationship.globalMatch(QString::fromUtf8(rels));
    while (r.hasNext()) {
        const QByteArray attributes = r.next().captured(1).toUtf8();
        targets.insert(attribute(attributes, "Id"), attribute(attributes, "Target"));
    }
    // A target is taken relative to the workbook part's folder, so xl/workbook.xml with
    // worksheets/sheet1.xml gives xl/worksheets/sheet1.xml; a leading slash means the package
    // root.
    const QByteArray folder = workbookName.left(workbookName.lastIndexOf('/') + 1);
    QList<QByteArray> parts;
    static const QRegularExpression sheet(QStringLiteral("<sheet\\s([^>]*?)/?>"));
    auto s = sheet.globalMatch(QString::fromUtf8(workbookXml));
    while (s.hasNext()) {
        const QByteArray attributes = s.next().captured(1).toUtf8();
        const QByteArray target = targets.value(attribute(attributes, "r:id"));
        // An empty entry keeps a sheet without a target in its place, so index i still matches the
        // workbook's i-th sheet.
        if (target.isEmpty())
            parts << QByteArray();
        else
            parts << (target.startsWith('/') ? target.mid(1) : folder + target);
    }
    return parts;
}
