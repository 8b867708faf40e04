#include "tools/text/utf8scan.h"

#include <QThread>
#include <QtEndian>

#include <thread>
#include <vector>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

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


#if defined(__x86_64__)
// Checks 32 bytes at a time with the lookup tables of Keiser and Lemire
// ("Validating UTF-8 in less than one instruction per byte"), plus NUL.
// True when [p, p + done) is well-formed UTF-8 without NUL, done ending at
// a character start; false when some fault lies in the bytes looked at, for
// the plain scan to find and name.
// The same 16 bytes in both lanes, for a lookup by _mm256_shuffle_epi8.
__attribute__((target("avx2"))) __m256i table(uchar a0, uchar a1, uchar a2, uchar a3, uchar a4, uchar a5, uchar a6,
                                              uchar a7, uchar a8, uchar a9, uchar a10, uchar a11, uchar a12,
                                              uchar a13, uchar a14, uchar a15)
{
    return _mm256_broadcastsi128_si256(_mm_setr_epi8(char(a0), char(a1), char(a2), char(a3), char(a4), char(a5),
                                                     char(a6), char(a7), char(a8), char(a9), char(a10), char(a11),
                                                     char(a12), char(a13), char(a14), char(a15)));
}

__attribute__((target("avx2"))) __m256i highNibbles(__m256i v)
{
    return _mm256_and_si256(_mm256_srli_epi16(v, 4), _mm256_set1_epi8(0x0F));
}

__attribute__((target("avx2"))) bool checkAvx2(const uchar *p, qint64 size, qint64 &done)
{
    constexpr uchar tooShort = 1 << 0;
    constexpr uchar tooLong = 1 << 1;
    constexpr uchar overlong3 = 1 << 2;
    constexpr uchar tooLarge = 1 << 3;
    constexpr uchar surrogate = 1 << 4;
    constexpr uchar overlong2 = 1 << 5;
    constexpr uchar tooLarge1000 = 1 << 6;
    constexpr uchar overlong4 = 1 << 6;
    constexpr uchar twoConts = 1 << 7;
    constexpr uchar carry = tooShort | tooLong | twoConts;
    const __m256i byte1High = table(tooLong, tooLong, tooLong, tooLong, tooLong, tooLong, tooLong, tooLong,
                                    twoConts, twoConts, twoConts, twoConts, tooShort | overlong2, tooShort,
                                    tooShort | overlong3 | surrogate, tooShort | tooLarge | tooLarge1000 | overlong4);
    const __m256i byte1Low = table(carry | overlong3 | overlong2 | overlong4, carry | overlong2, carry, carry,
                                   carry | tooLarge, carry | tooLarge | tooLarge1000, carry | tooLarge | tooLarge1000,
                                   carry | tooLarge | tooLarge1000, carry | tooLarge | tooLarge1000,
                                   carry | tooLarge | tooLarge1000, carry | tooLarge | tooLarge1000,
                                   carry | tooLarge | tooLarge1000, carry | tooLarge | tooLarge1000,
                                   carry | tooLarge | tooLarge1000 | surrogate, carry | tooLarge | tooLarge1000,
                                   carry | tooLarge | tooLarge1000);
    const __m256i byte2High = table(tooShort, tooShort, tooShort, tooShort, tooShort, tooShort, tooShort, tooShort,
                                    tooLong | overlong2 | twoConts | overlong3 | tooLarge1000 | overlong4,
                                    tooLong | overlong2 | twoConts | overlong3 | tooLarge,
                                    tooLong | overlong2 | twoConts | surrogate | tooLarge,
                                    tooLong | overlong2 | twoConts | surrogate | tooLarge, tooShort, tooShort,
                                    tooShort, tooShort);
    const __m256i low4 = _mm256_set1_epi8(0x0F);
    const __m256i high = _mm256_set1_epi8(char(0x80));
    const __m256i zero = _mm256_setzero_si256();
    // Bytes that, last in a block, leave a character unfinished.
    const __m256i incompleteMax = _mm256_setr_epi8(-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                                                   -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, char(0xF0 - 1),
                                                   char(0xE0 - 1), char(0xC0 - 1));
    __m256i error = zero;
    __m256i nul = zero;
    __m256i previous = zero;
    __m256i previousIncomplete = zero;
    const qint64 blocks = size / 32;
    for (qint64 b = 0; b < blocks; ++b) {
        const __m256i input = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p + b * 32));
        nul = _mm256_or_si256(nul, _mm256_cmpeq_epi8(input, zero));
        if (_mm256_movemask_epi8(input) == 0) {
            error = _mm256_or_si256(error, previousIncomplete);
            previousIncomplete = zero;
        } else {
            const __m256i across = _mm256_permute2x128_si256(previous, input, 0x21);
            const __m256i prev1 = _mm256_alignr_epi8(input, across, 16 - 1);
            const __m256i prev2 = _mm256_alignr_epi8(input, across, 16 - 2);
            const __m256i prev3 = _mm256_alignr_epi8(input, across, 16 - 3);
            const __m256i special = _mm256_and_si256(
                _mm256_and_si256(_mm256_shuffle_epi8(byte1High, highNibbles(prev1)),
                                 _mm256_shuffle_epi8(byte1Low, _mm256_and_si256(prev1, low4))),
                _mm256_shuffle_epi8(byte2High, highNibbles(input)));
            const __m256i third = _mm256_subs_epu8(prev2, _mm256_set1_epi8(char(0xE0 - 0x80)));
            const __m256i fourth = _mm256_subs_epu8(prev3, _mm256_set1_epi8(char(0xF0 - 0x80)));
            const __m256i must23 = _mm256_and_si256(_mm256_or_si256(third, fourth), high);
            error = _mm256_or_si256(error, _mm256_xor_si256(must23, special));
            previousIncomplete = _mm256_subs_epu8(input, incompleteMax);
        }
        previous = input;
    }
    if (!_mm256_testz_si256(error, error) || !_mm256_testz_si256(nul, nul))
        return false;
    // Back to the start of a character the blocks may have cut off.
    done = blocks * 32;
    for (int k = 1; k <= 3 && k <= done; ++k) {
        const uchar c = p[done - k];
        if (c < 0x80)
            break;
        if (c >= 0xC0) {
            const int length = c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
            if (length > k)
                done -= k;
            break;
        }
    }
    return true;
}

bool haveAvx2()
{
    static const bool have = __builtin_cpu_supports("avx2");
    return have;
}
#endif

Utf8Scan scanOne(const uchar *begin, const uchar *end)
{
    constexpr quint64 ones = 0x0101010101010101ULL;
    constexpr quint64 highs = 0x8080808080808080ULL;
    Utf8Scan result;
    const uchar *p = begin;
#if defined(__x86_64__)
    qint64 checked = 0;
    if (haveAvx2() && checkAvx2(begin, end - begin, checked))
        p = begin + checked;
#endif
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
