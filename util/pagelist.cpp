/*
 * Turns a typed page list into ascending, unique, zero-based page indexes. Separator and dash
 * variants are first rewritten to "," and "-". Each item then becomes a closed 1-based range cut
 * to 1..pageCount, and the sorted ranges are merged while the pages are emitted.
 */
#include "util/pagelist.h"

#include <QStringList>

#include <algorithm>
#include <limits>
#include <utility>
#include <vector>

namespace {

// A decimal integer with an optional sign and white space around it; anything
// else, or a number outside 32 bits, reads as 0.
qint64 valueOf(const QString &text)
{
    const QString t = text.trimmed();
    int i = 0;
    // At most one leading sign is accepted.
    if (i < t.size() && (t.at(i) == QLatin1Char('+') || t.at(i) == QLatin1Char('-')))
        ++i;
    // An empty item or a lone sign reads 0, which add() drops because it lies below page 1.
    if (i == t.size())
        return 0;
    // Only ASCII digits may follow the sign, so inner spaces and other digit scripts read as 0.
    for (int k = i; k < t.size(); ++k) {
        const ushort c = t.at(k).unicode();
        if (c < '0' || c > '9')
            return 0;
    }
    bool ok = false;
    const qint64 v = t.toLongLong(&ok);
    if (!ok || v < std::numeric_limits<qint32>::min() || v > std::numeric_limits<qint32>::max())
        return 0;
    return v;
}

} // namespace

QList<qint32> parsePageList(QString text, qint32 pageCount)
{
    static const QString commas[] = {
        QStringLiteral(" "), QStringLiteral(";"), QStringLiteral("'"), QStringLiteral("."),
        QStringLiteral("/"), QStringLiteral("；"), QStringLiteral("‘"), QStringLiteral("，"),
        QStringLiteral("。"), QStringLiteral("、"),
    };
    // Each separator becomes a comma, so split() below needs only one character.
    for (const QString &c : commas)
        text.replace(c, QStringLiteral(","));
    text.replace(QStringLiteral("_"), QStringLiteral("-"));
    text.replace(QStringLiteral("——"), QStringLiteral("-"));

    // Pages as closed ranges counted from 1, already cut to 1..pageCount.
    std::vector<std::pair<qint64, qint64>> ranges;
    // Clamping happens here. With pageCount 10, "8-15" gives (8,10) and "12" gives (12,10), which
    // is dropped.
    const auto add = [&](qint64 first, qint64 last) {
        first = std::max<qint64>(first, 1);
        last = std::min<qint64>(last, pageCount);
        if (first <= last)
            ranges.emplace_back(first, last);
    };
    const QStringList items = text.split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (const QString &item : items) {
        // Only the first dash splits. "3-5-7" has right part "5-7", which reads 0, so the range
        // (3,0) is dropped.
        const int dash = item.indexOf(QLatin1Char('-'));
        if (dash < 0) {
            const qint64 page = valueOf(item);
            add(page, page);
            continue;
        }
        const QString left = item.left(dash);
        const QString right = item.mid(dash + 1);
        // "-5" means pages 1..5, and "8-" means 8..pageCount.
        const qint64 first = left.isEmpty() ? 1 : valueOf(left);
        const qint64 last = right.isEmpty() ? pageCount : valueOf(right);
        add(first, last);
    }

    std::sort(ranges.begin(), ranges.end());
    QList<qint32> pages;
    qint64 next = 1; // the lowest page not taken yet
    for (const auto &r : ranges) {
        // Starting at next skips pages already emitted: ranges (1,5) and (3,8) give pages 1..5 and
        // then 6..8, which are indexes 0..7.
        for (qint64 p = std::max(r.first, next); p <= r.second; ++p)
            pages << qint32(p - 1);
        next = std::max(next, r.second + 1);
    }
    return pages;
}
