// Splitting one-value-a-byte lines into bit planes, eight pixels at a time.
#include "image/scale/scale.h"

namespace {

constexpr uint64_t lowBits = 0x0101010101010101ull;
// Moves bit 0 of byte k of a word to bit 63 - k; the partial products never
// meet, so no carry disturbs the top byte.
constexpr uint64_t gather = 0x8040201008040201ull;

// Up to eight source values, value k in byte k; missing values are 0.
inline uint64_t load8(const uint8_t* s, int n)
{
    uint64_t v = 0;
    for (int k = 0; k < n; ++k) v |= uint64_t(s[k]) << (8 * k);
    return v;
}

inline uint64_t loadFull8(const uint8_t* s)
{
    return uint64_t(s[0]) | uint64_t(s[1]) << 8 | uint64_t(s[2]) << 16 | uint64_t(s[3]) << 24 |
           uint64_t(s[4]) << 32 | uint64_t(s[5]) << 40 | uint64_t(s[6]) << 48 | uint64_t(s[7]) << 56;
}

// Bit `bit` of eight values as one plane byte, the first value in bit 7.
inline uint8_t planeByte(uint64_t values, int bit)
{
    return uint8_t(((values >> bit) & lowBits) * gather >> 56);
}

// Plane p takes bit bits[p] of each value of `values`; flip inverts them all.
template <int Planes>
void makePlanes(const uint8_t* source, uint8_t* destination, int16_t stride, int16_t count,
                const int (&bits)[Planes], uint64_t flip)
{
    if (count <= 0) return;
    const int whole = count / 8;
    const int rest = count % 8;
    for (int b = 0; b < whole; ++b) {
        const uint64_t v = loadFull8(source + 8 * b) ^ flip;
        for (int p = 0; p < Planes; ++p) destination[p * stride + b] = planeByte(v, bits[p]);
    }
    if (rest == 0) return;
    // Only the pixels present may set bits in the last byte.
    const uint64_t present = (uint64_t(1) << (8 * rest)) - 1;
    const uint64_t v = (load8(source + 8 * whole, rest) ^ flip) & present;
    for (int p = 0; p < Planes; ++p) destination[p * stride + whole] = planeByte(v, bits[p]);
}

constexpr int bits4[4] = {0, 1, 2, 3};
constexpr int bits3inv[3] = {2, 1, 0};
constexpr int bits8[8] = {0, 1, 2, 3, 4, 5, 6, 7};

} // namespace

void MAKEPLANES4(const uint8_t* source, uint8_t* destination, int16_t stride, int16_t count)
{
    makePlanes(source, destination, stride, count, bits4, 0);
}

void MAKEPLANES3INV(const uint8_t* source, uint8_t* destination, int16_t stride, int16_t count)
{
    makePlanes(source, destination, stride, count, bits3inv, ~uint64_t(0));
}

void MAKEPLANES8(const uint8_t* source, uint8_t* destination, int16_t stride, int16_t count)
{
    makePlanes(source, destination, stride, count, bits8, 0);
}
