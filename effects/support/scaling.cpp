// Resampling, run copies, plane conversion and the color count.
#include <cstring>

#include "effects/support/vtleffct.h"

namespace {

// Steps through the source for classes 1 to 3: destination pixel 0 takes
// source pixel 0, pixel i takes ceil(i * srcWidth / dstWidth) - 1.
template <typename Put, typename Get>
void stepNarrow(int16_t srcWidth, int16_t dstWidth, Get get, Put put)
{
    int32_t acc = srcWidth, pos = 0;
    for (int32_t i = 0; i < dstWidth; ++i) {
        put(i, get(pos));
        while (acc > dstWidth) {
            ++pos;
            acc -= dstWidth;
        }
        acc += srcWidth;
    }
}

// Steps for classes 4 and 5: pixel i takes floor(i * srcWidth / dstWidth).
template <size_t N>
void stepWide(const uint8_t* src, uint8_t* dst, int16_t srcWidth, int16_t dstWidth)
{
    int32_t acc = 0;
    const uint8_t* s = src;
    for (int32_t i = 0; i < dstWidth; ++i) {
        std::memcpy(dst + N * size_t(i), s, N);
        acc += srcWidth;
        while (acc >= dstWidth) {
            acc -= dstWidth;
            s += N;
        }
    }
}

inline int bitOf(const uint8_t* s, int32_t i) { return (s[i >> 3] >> (7 - (i & 7))) & 1; }
inline int nibbleOf(const uint8_t* s, int32_t i) { return (i & 1) ? s[i >> 1] & 15 : s[i >> 1] >> 4; }

// Writers that clear each destination byte as it is reached: one byte past
// the last pixel may be cleared.
void putBit(uint8_t* d, int32_t i, int v)
{
    if (v) d[i >> 3] |= uint8_t(0x80 >> (i & 7));
    if ((i & 7) == 7) d[(i >> 3) + 1] = 0;
}

void putNibble(uint8_t* d, int32_t i, int v)
{
    if (i & 1) {
        d[i >> 1] |= uint8_t(v);
        d[(i >> 1) + 1] = 0;
    } else {
        d[i >> 1] |= uint8_t(v << 4);
    }
}

}  // namespace

int16_t SCALEA(const uint8_t* src, uint8_t* dst, int16_t srcWidth, int16_t dstWidth)
{
    if (srcWidth <= 0 || dstWidth <= 0) return dstWidth;
    dst[0] = 0;
    stepNarrow(srcWidth, dstWidth, [&](int32_t p) { return bitOf(src, p); },
               [&](int32_t i, int v) { putBit(dst, i, v); });
    return dstWidth;
}

int16_t SCALEB(const uint8_t* src, uint8_t* dst, int16_t srcWidth, int16_t dstWidth)
{
    if (srcWidth <= 0 || dstWidth <= 0) return dstWidth;
    dst[0] = 0;
    stepNarrow(srcWidth, dstWidth, [&](int32_t p) { return nibbleOf(src, p); },
               [&](int32_t i, int v) { putNibble(dst, i, v); });
    return dstWidth;
}

int16_t SCALEC(const uint8_t* src, uint8_t* dst, int16_t srcWidth, int16_t dstWidth)
{
    if (srcWidth <= 0 || dstWidth <= 0) return dstWidth;
    stepNarrow(srcWidth, dstWidth, [&](int32_t p) { return int(src[p]); },
               [&](int32_t i, int v) { dst[i] = uint8_t(v); });
    return dstWidth;
}

int16_t SCALED(const uint8_t* src, uint8_t* dst, int16_t srcWidth, int16_t dstWidth)
{
    if (srcWidth > 0 && dstWidth > 0) stepWide<2>(src, dst, srcWidth, dstWidth);
    return dstWidth;
}

int16_t SCALEE(const uint8_t* src, uint8_t* dst, int16_t srcWidth, int16_t dstWidth)
{
    if (srcWidth > 0 && dstWidth > 0) stepWide<3>(src, dst, srcWidth, dstWidth);
    return dstWidth;
}

int16_t CROPA(const uint8_t* src, uint8_t* dst, int16_t count, int16_t firstPixel)
{
    if (count <= 0 || firstPixel < 0) return count;
    dst[0] = 0;
    for (int32_t i = 0; i < count; ++i) putBit(dst, i, bitOf(src, firstPixel + i));
    return count;
}

int16_t CROPB(const uint8_t* src, uint8_t* dst, int16_t count, int16_t firstPixel)
{
    if (count <= 0 || firstPixel < 0) return count;
    dst[0] = 0;
    for (int32_t i = 0; i < count; ++i) putNibble(dst, i, nibbleOf(src, firstPixel + i));
    return count;
}

int16_t DEPLANER(const uint8_t* planes, uint8_t* dst, int16_t width, int32_t planeStride)
{
    if (width <= 0) return 0;
    std::memset(dst, 0, size_t(width + 1) / 2);
    for (int32_t x = 0; x < width; ++x) {
        int v = 0;
        for (int p = 3; p >= 0; --p) v = v << 1 | bitOf(planes + p * planeStride, x);
        dst[x >> 1] |= uint8_t((x & 1) ? v : v << 4);
    }
    return int16_t(4 * width);
}

int16_t DEPLANER8(const uint8_t* planes, uint8_t* dst, int16_t width, int32_t planeStride)
{
    if (width <= 0) return 0;
    std::memset(dst, 0, size_t(width));
    for (int32_t x = 0; x < width; ++x) {
        int v = 0;
        for (int p = 7; p >= 0; --p) v = v << 1 | bitOf(planes + p * planeStride, x);
        dst[x] = uint8_t(v);
    }
    return int16_t(8 * width);
}

int16_t PALCOUNT(const uint8_t* line, uint16_t* counters, int16_t count)
{
    for (int32_t i = 0; i < count; ++i) {
        uint16_t p = uint16_t(line[2 * i] | line[2 * i + 1] << 8);
        int bin = ((p >> 11) & 15) << 8 | ((p >> 6) & 15) << 4 | ((p >> 1) & 15);
        counters[bin] = uint16_t(counters[bin] + 1);
    }
    return count;
}
