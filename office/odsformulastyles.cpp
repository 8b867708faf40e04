/*
 * Rewrites an .ods content part by scanning it tag by tag, keeping for each table its column runs
 * with their default cell styles, and for each row the running column and whether the row names a
 * default style. A formula cell that has no style of its own, in a row without one, gets its
 * column's default style inserted right after its tag name, and everything else is copied through
 * unchanged.
 */
#include "office/odsformulastyles.h"

#include <QVector>

#include <algorithm>
#include <cstring>

namespace {

// The value of attribute name in the start tag tag, and whether it is there.
QByteArray attribute(const QByteArray &tag, const QByteArray &name, bool *found = nullptr)
{
    // The leading space keeps the search from matching the end of a longer name: looking for
    // table:style-name does not hit table:default-cell-style-name.
    const QByteArray key = ' ' + name + "=\"";
    const int at = tag.indexOf(key);
    if (found)
        *found = at >= 0;
    if (at < 0)
        return QByteArray();
    const int from = at + key.size();
    const int to = tag.indexOf('"', from);
    return to < 0 ? QByteArray() : tag.mid(from, to - from);
}

int repeated(const QByteArray &tag, const QByteArray &name)
{
    bool ok = false;
    const int n = attribute(tag, name).toInt(&ok);
    // A missing, non-numeric or non-positive count stands for one column.
    return ok && n > 0 ? n : 1;
}

} // namespace

QByteArray OdsFormulaStyles::withOwnStyles(const QByteArray &xml)
{
    QByteArray out;
    int copied = 0;
    // The columns of the table read: where each run of them ends and its
    // default cell style.
    QVector<qint64> ends;
    QVector<QByteArray> styles;
    qint64 column = 0;
    bool rowStyled = false;
    for (int at = xml.indexOf('<'); at >= 0; at = xml.indexOf('<', at + 1)) {
        int nameEnd = at + 1;
        while (nameEnd < xml.size() && !strchr(" \t\r\n/>", xml.at(nameEnd)))
            ++nameEnd;
        const QByteArray name = xml.mid(at + 1, nameEnd - at - 1);
        if (!name.startsWith("table:"))
            continue;
        const int close = xml.indexOf('>', nameEnd);
        if (close < 0)
            break;
        const QByteArray tag = xml.mid(at, close - at + 1);
        if (name == "table:table") {
            ends.clear();
            styles.clear();
        } else if (name == "table:table-column") {
            const qint64 from = ends.isEmpty() ? 0 : ends.last();
            // ends holds cumulative end positions: runs of 3 and then 2 columns give ends 3 and 5.
            ends.append(from + repeated(tag, "table:number-columns-repeated"));
            styles.append(attribute(tag, "table:default-cell-style-name"));
        } else if (name == "table:table-row") {
            column = 0;
            // A row's own default style stands before its columns'.
            attribute(tag, "table:default-cell-style-name", &rowStyled);
        } else if (name == "table:table-cell" || name == "table:covered-table-cell") {
            bool styled = false;
            bool formula = false;
            attribute(tag, "table:style-name", &styled);
            attribute(tag, "table:formula", &formula);
            if (name == "table:table-cell" && formula && !styled && !rowStyled) {
                // upper_bound finds the first run ending after column: with ends 3 and 5, column 3
                // falls in the second run, and a column past 5 gets no style.
                const auto it = std::upper_bound(ends.cbegin(), ends.cend(), column);
                const QByteArray style = it == ends.cend() ? QByteArray() : styles.at(int(it - ends.cbegin()));
                if (!style.isEmpty()) {
                    out += xml.mid(copied, nameEnd - copied);
                    out += " table:style-name=\"" + style + '"';
                    copied = nameEnd;
                }
            }
            // Covered cells advance the column too, so the cells after a span stay aligned with
            // their columns.
            column += repeated(tag, "table:number-columns-repeated");
        }
        at = close;
    }
    // copied stays 0 only when nothing was inserted, since an insertion sets it to a tag-name end
    // past the first character.
    if (copied == 0)
        return QByteArray();
    out += xml.mid(copied);
    return out;
}
