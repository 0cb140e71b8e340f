// ByteRun1 rows: a count byte n, then n + 1 literal bytes (n < 128) or one
// byte repeated 257 - n times (n > 128); 128 does nothing.
#include <cstring>

#include "filters/common/framework.h"
#include "filters/iff/iffformat.h"

namespace iff {

namespace {

constexpr uint8_t NO_OPERATION = 128;
constexpr uint16_t PACKET_MAX = 128;

uint32_t putLiteral(const uint8_t* src, uint32_t n, uint8_t* out)
{
    uint32_t o = 0;
    while (n > 0) {
        uint32_t k = n < PACKET_MAX ? n : PACKET_MAX;
        out[o++] = uint8_t(k - 1);
        std::memcpy(out + o, src, k);
        o += k;
        src += k;
        n -= k;
    }
    return o;
}

}  // namespace

bool READROW(uint8_t* dest, uint16_t n, uint8_t compression)
{
    if (compression == PACK_NONE) return readBytes(dest, n);
    uint16_t x = 0;
    while (x < n) {
        uint8_t c;
        if (!readByte(c)) return false;
        if (c == NO_OPERATION) continue;
        const uint16_t count = c < NO_OPERATION ? uint16_t(c + 1) : uint16_t(257 - c);
        // Packets do not run from one row into the next.
        if (count > n - x) return false;
        if (c < NO_OPERATION) {
            if (!readBytes(dest + x, count)) return false;
        } else {
            uint8_t b;
            if (!readByte(b)) return false;
            std::memset(dest + x, b, count);
        }
        x = uint16_t(x + count);
    }
    return true;
}

uint32_t PACKROW(const uint8_t* src, uint16_t n, uint8_t* out)
{
    uint32_t o = 0, i = 0;
    while (i < n) {
        uint32_t run = 1;
        while (i + run < n && src[i + run] == src[i]) ++run;
        if (run >= 2) {
            i += run;
            for (; run > PACKET_MAX; run -= PACKET_MAX) {
                out[o++] = uint8_t(257 - PACKET_MAX);
                out[o++] = src[i - 1];
            }
            // A remainder of one comes out as the literal 0, b.
            out[o++] = uint8_t(1 - run);
            out[o++] = src[i - 1];
            continue;
        }
        // A literal keeps pairs of equal bytes; three in a row start a run.
        uint32_t end = i + 1;
        while (end < n && !(end + 2 < n && src[end] == src[end + 1] && src[end] == src[end + 2])) ++end;
        o += putLiteral(src + i, end - i, out + o);
        i = end;
    }
    return o;
}

}  // namespace iff
