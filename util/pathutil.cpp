/*
 * Text-only helpers that split, join and trim path strings and pad or count numbers. The native
 * variants treat a backslash as a separator only under Q_OS_WIN and otherwise look at "/" alone.
 * trimFront and trimBack carry the trim family and return how many characters they removed.
 */
#include "util/pathutil.h"

#include <limits>

namespace {

int lastSeparator(const QString &path)
{
    // lastIndexOf gives -1 for an absent character, so the maximum picks the later separator of
    // either kind.
    return qMax(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
}

template <typename Pred>
qint32 trimFront(QString &text, Pred remove)
{
    int n = 0;
    while (n < text.size() && remove(text.at(n)))
        ++n;
    text.remove(0, n);
    return n;
}

template <typename Pred>
qint32 trimBack(QString &text, Pred remove)
{
    int n = 0;
    while (n < text.size() && remove(text.at(text.size() - 1 - n)))
        ++n;
    text.chop(n);
    return n;
}

} // namespace

QString removeSuffix(QString path)
{
    const int p = path.lastIndexOf(QLatin1Char('.'));
    // The last dot anywhere counts: "/a.b/c" gives "/a". A leading dot, as in ".rc", gives an
    // empty result.
    return p <= 0 ? QString() : path.left(p);
}

QString fileSuffix(QString path)
{
    const int p = path.lastIndexOf(QLatin1Char('.'));
    return p <= 0 ? QString() : path.mid(p + 1);
}

QString fileNameOf(QString path)
{
    // Trailing separators go first, so "/a/b/" becomes "a/b" and gives "b".
    trimChars(path, QStringLiteral("\\"));
    trimChars(path, QStringLiteral("/"));
    const int q = lastSeparator(path);
    return q > 0 ? path.mid(q + 1) : path;
}

QString dirOf(QString path)
{
    const int q = lastSeparator(path);
    // A separator at index 0 gives an empty result, so "/file" has no folder rather than "/".
    return q <= 0 ? QString() : path.left(q);
}

QString nativeFileNameOf(QString path)
{
#ifdef Q_OS_WIN
    return fileNameOf(path);
#else
    trimChars(path, QStringLiteral("/"));
    const int q = path.lastIndexOf(QLatin1Char('/'));
    return q > 0 ? path.mid(q + 1) : path;
#endif
}

QString nativeDirOf(QString path)
{
#ifdef Q_OS_WIN
    return dirOf(path);
#else
    const int q = path.lastIndexOf(QLatin1Char('/'));
    return q <= 0 ? QString() : path.left(q);
#endif
}

QString joinPath(QString folder, QString name)
{
    // Only the seam is trimmed: "a/" and "/b" give "a/b". An empty folder gives "/name".
    trimTrailingChars(folder, QStringLiteral("\\"));
    trimTrailingChars(folder, QStringLiteral("/"));
    trimLeadingChars(name, QStringLiteral("\\"));
    trimLeadingChars(name, QStringLiteral("/"));
    return folder + QLatin1Char('/') + name;
}

QString nativeJoinPath(QString folder, QString name)
{
#ifdef Q_OS_WIN
    return joinPath(folder, name);
#else
    trimTrailingChars(folder, QStringLiteral("/"));
    trimLeadingChars(name, QStringLiteral("/"));
    return folder + QLatin1Char('/') + name;
#endif
}

void toBackslashes(QString &text)
{
    text.replace(QStringLiteral("/"), QStringLiteral("\\"), Qt::CaseSensitive);
}

void toBackslashes(QStringList &texts)
{
    for (QString &t : texts)
        toBackslashes(t);
}

QString nativeSeparators(const QString &path)
{
#ifdef Q_OS_WIN
    QString p = path;
    toBackslashes(p);
    return p;
#else
    return path;
#endif
}

void nativeSeparators(QStringList &paths)
{
    for (QString &p : paths)
        p = nativeSeparators(p);
}

QString zeroPadded(qint32 value, qint32 width)
{
    // Negation is done in 64 bits, so the lowest qint32 gives the digits "2147483648" without
    // overflow.
    QString digits = QString::number(qint64(value) < 0 ? -qint64(value) : qint64(value));
    const QString sign = value < 0 ? QStringLiteral("-") : QString();
    if (width <= 0)
        return sign + digits;
    // The sign counts toward the width: zeroPadded(-5, 4) gives "-005".
    const int pad = width - sign.size() - digits.size();
    if (pad > 0)
        digits.prepend(QString(pad, QLatin1Char('0')));
    return sign + digits;
}

bool isAllDigits(const QString &text)
{
    for (const QChar c : text) {
        // Below U+0080 only "0".."9" are decimal digits, so isDigit covers both rules.
        if (!c.isDigit())
            return false;
    }
    // Empty text has no character that fails, so it gives true.
    return true;
}

qint32 trimChars(QString &text, QString set)
{
    return trimLeadingChars(text, set) + trimTrailingChars(text, set);
}

qint32 trimLeadingChars(QString &text, QString set)
{
    return trimFront(text, [&](QChar c) { return set.contains(c, Qt::CaseSensitive); });
}

qint32 trimTrailingChars(QString &text, QString set)
{
    return trimBack(text, [&](QChar c) { return set.contains(c, Qt::CaseSensitive); });
}

qint32 trimNonDigits(QString &text)
{
    // isNumber also accepts non-decimal numerals such as superscripts, which isDigit would not.
    const auto notNumber = [](QChar c) { return !c.isNumber(); };
    return trimFront(text, notNumber) + trimBack(text, notNumber);
}

qint32 partCount(qint64 total, qint64 unit)
{
    if (total <= 0 || unit <= 0)
        return 1;
    // Ceiling division: total 10 with unit 3 gives 4. A count past the qint32 range gives -1.
    const qint64 q = total / unit + (total % unit ? 1 : 0);
    if (q > std::numeric_limits<qint32>::max())
        return -1;
    return q <= 0 ? 1 : qint32(q);
}

qint64 partCount(qint64 total, qint32 unit)
{
    if (total <= 0 || unit <= 0)
        return 1;
    // The size of each of unit parts: total 10 with unit 3 gives 3 + 1 = 4. Total 2 with unit 5
    // gives q 0 and so 1.
    const qint64 q = total / unit;
    if (q <= 0)
        return 1;
    return q + (total % unit ? 1 : 0);
}
