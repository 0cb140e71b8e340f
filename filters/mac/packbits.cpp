// PackBits as MacPaint lines use it: n < 128 is followed by n + 1 literal
// bytes, n > 128 by one byte repeated 257 - n times, 128 is no code.
#include <cstring>

#include "filters/common/framework.h"
#include "filters/mac/macformat.h"

namespace mac {

namespace {

constexpr uint16_t MAX_CHUNK = 128;

// Equal bytes from position p on (at least 1).
uint16_t runLength(const uint8_t* line, uint16_t p)
{
    uint16_t q = uint16_t(p + 1);
    while (q < LINE_BYTES && line[q] == line[p]) ++q;
    return uint16_t(q - p);
}

// A literal from p: it ends at the line end or before three equal bytes;
// a pair stays inside it.
uint16_t literalLength(const uint8_t* line, uint16_t p)
{
    uint16_t q = uint16_t(p + 1);
    while (q < LINE_BYTES) {
        if (line[q] == line[q - 1] && q + 1 < LINE_BYTES && line[q + 1] == line[q]) return uint16_t(q - 1 - p);
        ++q;
    }
    return uint16_t(q - p);
}

}  // namespace

bool UNPACKBITSLINE(uint8_t* line)
{
    uint16_t at = 0;
    uint8_t code, v;
    while (at < LINE_BYTES) {
        if (!readByte(code)) return false;
        if (code == 128) continue;
        if (code < 128) {
            for (uint16_t k = 0; k <= code; ++k) {
                if (!readByte(v)) return false;
                if (at < LINE_BYTES) line[at++] = v;
            }
            continue;
        }
        if (!readByte(v)) return false;
        uint16_t n = uint16_t(257 - code);
        if (n > LINE_BYTES - at) n = uint16_t(LINE_BYTES - at);
        std::memset(line + at, v, n);
        at = uint16_t(at + n);
    }
    return true;
}

uint16_t PACKBITSLINE(const uint8_t* line, uint8_t* out)
{
    uint16_t p = 0, o = 0;
    while (p < LINE_BYTES) {
        uint16_t n = runLength(line, p);
        if (n >= 2) {
            const uint8_t b = line[p];
            p = uint16_t(p + n);
            for (; n > MAX_CHUNK; n = uint16_t(n - MAX_CHUNK)) {
                out[o++] = 0x81;
                out[o++] = b;
            }
            out[o++] = uint8_t(1 - n);
            out[o++] = b;
            continue;
        }
        n = literalLength(line, p);
        for (; n > MAX_CHUNK; n = uint16_t(n - MAX_CHUNK), p = uint16_t(p + MAX_CHUNK)) {
            out[o++] = 0x7F;
            std::memcpy(out + o, line + p, MAX_CHUNK);
            o = uint16_t(o + MAX_CHUNK);
        }
        out[o++] = uint8_t(n - 1);
        std::memcpy(out + o, line + p, n);
        o = uint16_t(o + n);
        p = uint16_t(p + n);
    }
    return o;
}

}  // namespace mac
