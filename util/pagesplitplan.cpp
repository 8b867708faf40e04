/*
 * Turns a split way, a page count and a part count or page list into page parts, and builds the
 * part files' names and paths. planPageParts bounds the count before dispatching to one planner
 * per way. Names are joined from the source's native file name, its suffix and padded numbers.
 */
#include "util/pagesplitplan.h"

#include "util/pagelist.h"
#include "util/pathutil.h"

namespace {

// With n 10 and each 4: part 1 holds 0..3, part 2 holds 4..7, part 3 holds 8 and 9. next is
// 64-bit, so next + each cannot overflow.
QList<PagePart> planRuns(qint32 n, qint32 each)
{
    QList<PagePart> parts;
    qint32 number = 0;
    for (qint64 next = 0; next < n; next += each) {
        PagePart part;
        part.number = ++number;
        const qint64 end = qMin<qint64>(next + each, n);
        for (qint64 p = next; p < end; ++p)
            part.pages << qint32(p);
        parts << part;
    }
    return parts;
}

QList<PagePart> planInterleaved(qint32 n, qint32 count)
{
    // A part without a page ends the plan: every later one would be empty too.
    QList<PagePart> parts;
    // The test i < n stops before a part would be empty: n 3 with count 5 gives three one-page
    // parts.
    for (qint32 i = 0; i < count && i < n; ++i) {
        PagePart part;
        part.number = i + 1;
        // With n 7 and count 3: part 1 holds {0,3,6}, part 2 {1,4}, part 3 {2,5}.
        for (qint64 p = i; p < n; p += count)
            part.pages << qint32(p);
        parts << part;
    }
    return parts;
}

QString padded(qint64 value, qint32 width)
{
    // rightJustified does not truncate here, so a number longer than width is written in full.
    return QString::number(value).rightJustified(width, QLatin1Char('0'));
}

} // namespace

QList<PagePart> planPageParts(PageWay way, qint32 n, qint32 count, const QString &pageList)
{
    // Checked before the count is used, so any n below 1 yields no parts.
    if (n < 1)
        return {};
    switch (way) {
    case PageWay::Runs:
        return planRuns(n, boundedSplitCount(count));
    case PageWay::Interleaved:
        return planInterleaved(n, boundedSplitCount(count));
    case PageWay::PageList: {
        PagePart part;
        part.number = 1;
        part.pages = parsePageList(pageList, n);
        // An empty list gives no part at all, so a PagePart never holds zero pages.
        if (part.pages.isEmpty())
            return {};
        return {part};
    }
    }
    // Reached only for a value outside the enum.
    return {};
}

qint32 boundedSplitCount(qint32 count)
{
    return qBound(1, count, 9999);
}

qint32 pageNumberWidth(qint32 pageCount)
{
    // A negative count is treated as 0, giving width 1. A count of 250 gives 3.
    return QString::number(qMax(pageCount, 0)).size();
}

QString pageSuffix(const QString &path)
{
    return fileSuffix(nativeFileNameOf(path));
}

QString pagePartName(const QString &source, qint32 width, qint64 number, qint64 first, qint64 last)
{
    return pagePartNameWith(source, pageSuffix(source), width, number, first, last);
}

QString pagePartNameWith(const QString &path, const QString &suffix, qint32 width, qint64 number, qint64 first,
                         qint64 last)
{
    // Pieces are joined, never substituted, so a "%1" in the name stays.
    QString base = nativeFileNameOf(path);
    const QString ending = QLatin1Char('.') + suffix;
    // The suffix is cut only when something precedes it, so a name that is exactly ".pdf" stays
    // whole. "a.b.pdf" with suffix "pdf" gives "a.b", and "scan." gives "scan".
    if (base.endsWith(ending) && base.size() > ending.size())
        base.chop(ending.size());
    else if (base.endsWith(QLatin1Char('.')) && base.size() > 1)
        base.chop(1);
    // With width 3, number 2, first 11 and last 20 this gives "002-011-020".
    const QString numbers = padded(number, width) + QLatin1Char('-') + padded(first, width) + QLatin1Char('-')
                            + padded(last, width);
    return base + QLatin1Char('.') + numbers + (suffix.isEmpty() ? QString() : ending);
}

QString pagePartPath(const QString &folder, const QString &name)
{
    // An empty folder gives an empty path rather than one at the file system root.
    if (folder.isEmpty())
        return QString();
    return nativeSeparators(nativeJoinPath(folder, name));
}
