/*
 * Turns size texts into byte counts and builds part-file names. parseSizeText reads leniently: the
 * digits left by trimNonDigits, times a shift that unitShift picks from the text's last one or two
 * letters, or 0 when the text is unreadable or too large. checkSizeText validates the same text
 * strictly with a pattern and a unit list, and only then asks parseSizeText for the bytes, so a
 * true result never carries 0. partNumberWidth feeds makePartFileName, and makeIndexedFileName
 * names text parts.
 */
#include "tools/file/partnames.h"

#include "util/pathutil.h"

#include <QRegularExpression>

#include <limits>

namespace {

struct Unit
{
    const char *name;
    int shift;
};

// Longer names first: "KB" must win over "B".
const Unit units[] = {{"GB", 30}, {"MB", 20}, {"KB", 10}, {"G", 30}, {"M", 20}, {"K", 10}};

// Two-letter units are tried on the last two characters before one-letter units on the last one; a
// tail such as "5B" matches neither and gives shift 0, that is bytes.
int unitShift(const QString &tail)
{
    if (tail.size() < 2)
        return 0;
    const QString last2 = tail.right(2);
    for (int i = 0; i < 3; ++i) {
        if (last2.compare(QLatin1String(units[i].name), Qt::CaseInsensitive) == 0)
            return units[i].shift;
    }
    const QString last1 = tail.right(1);
    for (int i = 3; i < 6; ++i) {
        if (last1.compare(QLatin1String(units[i].name), Qt::CaseInsensitive) == 0)
            return units[i].shift;
    }
    return 0;
}

} // namespace

qint64 parseSizeText(const QString &text)
{
    QString digits = text;
    trimNonDigits(digits);
    bool ok = false;
    const qint64 number = digits.toLongLong(&ok, 10);
    if (!ok || number < 0)
        return 0;

    QString tail = text;
    trimTrailingChars(tail, QStringLiteral(" \t\r\n"));
    const int shift = unitShift(tail);
    // Refuses a shift that would overflow: with GB, max >> 30 is 8589934591, so 8589934592 GB
    // reads as 0.
    if (number > (std::numeric_limits<qint64>::max() >> shift))
        return 0;
    return number << shift;
}

bool checkSizeText(const QString &text, qint64 *bytes, QString *message)
{
    const QString t = text.trimmed();
    QString problem;
    if (t.isEmpty()) {
        problem = QStringLiteral("没有填写分块大小");
    } else {
        static const QRegularExpression form(QStringLiteral("^([0-9]+)\\s*([A-Za-z]*)$"));
        const QRegularExpressionMatch m = form.match(t);
        if (!m.hasMatch()) {
            problem = QStringLiteral("无法识别的分块大小：%1").arg(t);
        } else {
            static const QStringList known = {QString(), QStringLiteral("B"),  QStringLiteral("K"),
                                              QStringLiteral("KB"), QStringLiteral("M"), QStringLiteral("MB"),
                                              QStringLiteral("G"), QStringLiteral("GB")};
            const QString unit = m.captured(2).toUpper();
            bool ok = false;
            const qint64 number = m.captured(1).toLongLong(&ok, 10);
            // Checks run in order: an unknown unit first, so "0 TB" reports the unit; then zero;
            // then !ok for digits beyond 64 bits, or parseSizeText(t) <= 0 for a number that fits
            // but overflows once shifted.
            if (!known.contains(unit))
                problem = QStringLiteral("不支持的大小单位：%1（可用 B、KB、MB、GB）").arg(m.captured(2));
            else if (ok && number == 0)
                problem = QStringLiteral("分块大小不能为0");
            else if (!ok || parseSizeText(t) <= 0)
                problem = QStringLiteral("分块大小超出范围：%1").arg(t);
        }
    }
    if (!problem.isEmpty()) {
        if (message)
            *message = problem;
        return false;
    }
    if (bytes)
        *bytes = parseSizeText(t);
    return true;
}

qint32 partNumberWidth(qint32 count)
{
    // Example: count 5 gives 2, count 100000 gives 6.
    return qMax(2, QString::number(count).size());
}

QString makePartFileName(const QString &entireName, qint32 count, qint32 index)
{
    // Both numbers share one width so the names of one set sort in part order; count 12, index 3
    // gives "<name>.12-03.part".
    const qint32 width = partNumberWidth(count);
    return entireName + QLatin1Char('.') + zeroPadded(count, width) + QLatin1Char('-')
           + zeroPadded(index, width) + QStringLiteral(".part");
}

QString makeIndexedFileName(const QString &path, qint32 n)
{
    const QString name = nativeFileNameOf(path);
    const QString number = zeroPadded(n, 2);
    // Without a dot of its own the name has no extension; the last dot of
    // the whole path would lie in a folder's name.
    if (name.lastIndexOf(QLatin1Char('.')) <= 0)
        return name + QLatin1Char('.') + number;
    return removeSuffix(name) + QLatin1Char('.') + number + QLatin1Char('.') + fileSuffix(path);
}
