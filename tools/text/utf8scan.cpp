#include "tools/text/utf8scan.h"

#include <QThread>
#include <QtEndian>

#include <thread>
#include <vector>

namespace {

// Length of the well-formed UTF-8 character at p (1 to 4); 0 when the bytes
// end before it does, valid so far; -1 when it is not well-formed.
int utf8Character(const uchar *p, qint64 available)
{
    const uchar lead = p[0];
    if (lead < 0x80)
        return 1;
    int length = 0;
    uchar low = 0x80;
    uchar high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0;
        else if (lead == 0xED)
            high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90;
        else if (lead == 0xF4)
            high = 0x8F;
    } else {
        return -1;
    }
    if (available >= 2 && (p[1] < low || p[1] > high))
        return -1;
    for (qint64 i = 2; i < length && i < available; ++i) {
        if ((p[i] & 0xC0) != 0x80)
            return -1;
    }
    return available >= length ? length : 0;
}

Utf8Scan scanOne(const uchar *begin, const uchar *end)
{
    constexpr quint64 ones = 0x0101010101010101ULL;
    constexpr quint64 highs = 0x8080808080808080ULL;
    Utf8Scan result;
    const uchar *p = begin;
    while (p < end) {
        // Plain ASCII goes eight bytes at a time.
        while (end - p >= 8) {
            // Byte i in bits 8i to 8i + 7; a zero byte sets the high bit of
            // its flag, and false flags only stand above a true one.
            const quint64 word = qFromLittleEndian<quint64>(p);
            const quint64 zeros = (word - ones) & ~word & highs;
            const quint64 high = word & highs;
            if (zeros && (!high || qCountTrailingZeroBits(zeros) < qCountTrailingZeroBits(high))) {
                result.fault = Utf8Scan::Fault::NulChar;
                return result;
            }
            if (high) {
                p += qCountTrailingZeroBits(high) >> 3;
                break;
            }
            p += 8;
        }
        if (p == end)
            break;
        if (*p < 0x80) {
            if (*p == 0) {
                result.fault = Utf8Scan::Fault::NulChar;
                return result;
            }
            ++p;
            continue;
        }
        // A run of characters beyond ASCII, without looking for words of ASCII between them.
        do {
            const uchar lead = *p;
            // Most of CJK text: three bytes whose lead allows any continuation.
            if (end - p >= 3 && ((lead >= 0xE1 && lead <= 0xEC) || lead == 0xEE || lead == 0xEF)
                && (p[1] & 0xC0) == 0x80 && (p[2] & 0xC0) == 0x80) {
                p += 3;
                continue;
            }
            const int r = utf8Character(p, end - p);
            if (r < 0) {
                result.fault = Utf8Scan::Fault::BadBytes;
                return result;
            }
            if (r == 0) {
                result.tail = p - begin;
                return result;
            }
            p += r;
        } while (p < end && *p >= 0x80);
    }
    result.tail = p - begin;
    return result;
}

} // namespace

Utf8Scan scanUtf8(const uchar *data, qint64 size, int slices)
{
    slices = int(qBound<qint64>(1, slices, qMax<qint64>(1, size / 4)));
    if (slices == 1)
        return scanOne(data, data + size);

    // Slices begin at character starts: a continuation byte is never a start,
    // and a run of more than three of them is a fault wherever it is cut.
    std::vector<const uchar *> cuts(size_t(slices) + 1);
    cuts[0] = data;
    cuts[size_t(slices)] = data + size;
    for (int i = 1; i < slices; ++i) {
        const uchar *c = data + size * i / slices;
        for (int k = 0; k < 3 && c < data + size && (*c & 0xC0) == 0x80; ++k)
            ++c;
        cuts[size_t(i)] = qMax(c, cuts[size_t(i) - 1]);
    }
    std::vector<Utf8Scan> found(static_cast<size_t>(slices));
    {
        std::vector<std::thread> workers;
        workers.reserve(size_t(slices) - 1);
        for (int i = 1; i < slices; ++i)
            workers.emplace_back([&found, &cuts, i]() { found[size_t(i)] = scanOne(cuts[size_t(i)], cuts[size_t(i) + 1]); });
        found[0] = scanOne(cuts[0], cuts[1]);
        for (std::thread &w : workers)
            w.join();
    }
    Utf8Scan result;
    for (int i = 0; i < slices; ++i) {
        const Utf8Scan &s = found[size_t(i)];
        const qint64 length = cuts[size_t(i) + 1] - cuts[size_t(i)];
        if (s.fault != Utf8Scan::Fault::None) {
            result.fault = s.fault;
            return result;
        }
        // A character cut off inside the bytes is followed by a start, not
        // by its continuation: the bytes are not UTF-8 there.
        if (i + 1 < slices && s.tail < length) {
            result.fault = Utf8Scan::Fault::BadBytes;
            return result;
        }
        if (i + 1 == slices)
            result.tail = cuts[size_t(i)] - data + s.tail;
    }
    return result;
}

int utf8ScanSlices(qint64 size)
{
    constexpr qint64 sliceBytes = qint64(8) << 20;
    if (size < 2 * sliceBytes)
        return 1;
    return int(qMin<qint64>(qMax(1, QThread::idealThreadCount()), size / sliceBytes));
}
