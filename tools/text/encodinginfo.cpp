/*
 * Looks at the start of a text file. The byte-order mark and the first line ending are read from
 * the bytes directly. The charset comes from uchardet over at most limit bytes. detectFileEncoding
 * reads that sample from the file and hands it on, so all three answers come from the same bytes.
 */
#include "tools/text/encodinginfo.h"

#include <QFile>

#include <uchardet/uchardet.h>

#include <memory>

namespace {

qint32 bomKindOf(const QByteArray &b)
{
    const auto at = [&b](int i) { return static_cast<unsigned char>(b.at(i)); };
    const int n = b.size();
    // The UTF-32LE mark begins with the UTF-16LE one, so it is tried first.
    if (n >= 4 && at(0) == 0x00 && at(1) == 0x00 && at(2) == 0xFE && at(3) == 0xFF)
        return 4;
    if (n >= 4 && at(0) == 0xFF && at(1) == 0xFE && at(2) == 0x00 && at(3) == 0x00)
        return 5;
    // The two-byte marks are tried only after both four-byte ones have failed.
    if (n >= 2 && at(0) == 0xFE && at(1) == 0xFF)
        return 2;
    if (n >= 2 && at(0) == 0xFF && at(1) == 0xFE)
        return 3;
    if (n >= 3 && at(0) == 0xEF && at(1) == 0xBB && at(2) == 0xBF)
        return 1;
    return 0;
}

qint32 lineEndingOf(const QByteArray &b)
{
    const char *p = b.constData();
    const char *end = p + b.size();
    for (; p < end; ++p) {
        // Only the first line ending counts: a LF before any CR gives 3 at once.
        if (*p == '\n')
            return 3;
        if (*p == '\r') {
            // NUL bytes are passed over so that UTF-16 CR LF counts in either byte order.
            const char *q = p + 1;
            while (q < end && *q == '\0')
                ++q;
            // Example: UTF-16LE CR LF is 0D 00 0A 00; q skips the 00 after the CR and finds 0A, so
            // 1. A CR that ends the bytes gives 2.
            return (q < end && *q == '\n') ? 1 : 2;
        }
    }
    return 0;
}

struct DetectorDeleter
{
    void operator()(uchardet *d) const { uchardet_delete(d); }
};

} // namespace

qint32 detectCharset(const QByteArray &bytes, QString &charset, qint32 limit)
{
    // The deleter frees the detector on every return, including the failure returns.
    std::unique_ptr<uchardet, DetectorDeleter> detector(uchardet_new());
    if (!detector)
        return -1;
    // A negative limit gives 0 bytes; a limit beyond the data gives its size.
    const qint64 n = qMax<qint64>(0, qMin<qint64>(limit, bytes.size()));
    if (uchardet_handle_data(detector.get(), bytes.constData(), size_t(n)) != 0)
        return -1;
    uchardet_data_end(detector.get());
    const char *name = uchardet_get_charset(detector.get());
    // A null name from uchardet leaves the charset empty.
    charset = QString::fromUtf8(name ? name : "");
    return 0;
}

qint32 detectEncoding(EncodingInfo &info, const QByteArray &bytes, qint32 limit)
{
    info.bomKind = bomKindOf(bytes);
    info.lineEnding = lineEndingOf(bytes);
    return detectCharset(bytes, info.charset, limit);
}

qint32 detectFileEncoding(EncodingInfo &info, const QString &path, qint32 limit)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    // Example: a limit of kDetectionLimit on a 10-byte file reads 10 bytes.
    const qint64 n = qMax<qint64>(0, qMin<qint64>(limit, file.size()));
    const QByteArray sample = file.read(n);
    // A read that gives fewer bytes than the size said counts as failure.
    if (sample.size() != n)
        return -1;
    return detectEncoding(info, sample, limit);
}

QString codecName(const EncodingInfo &info)
{
    // Compared without regard to case.
    if (info.charset.compare(QLatin1String("ASCII"), Qt::CaseInsensitive) == 0
        || info.charset.compare(QLatin1String("ANSI"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("UTF-8");
    return info.charset;
}
