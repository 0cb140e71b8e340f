// PackBits coding of one line: runs of two or more equal bytes repeat; a
// literal keeps pairs and ends before three equal bytes.
#include <cstring>

#include "filters/tiff/tiffwrite.h"

namespace {

uint32_t sameRun(const uint8_t* in, uint32_t i, uint32_t n)
{
    uint32_t j = i + 1;
    while (j < n && in[j] == in[i]) ++j;
    return j - i;
}

uint8_t* putRepeat(uint8_t* out, uint8_t b, uint32_t count)
{
    for (; count > 128; count -= 128) {
        *out++ = 129;
        *out++ = b;
    }
    *out++ = uint8_t(1 - int32_t(count));
    *out++ = b;
    return out;
}

uint8_t* putLiteral(uint8_t* out, const uint8_t* from, uint32_t count)
{
    while (count > 0) {
        uint32_t take = count > 128 ? 128 : count;
        *out++ = uint8_t(take - 1);
        std::memcpy(out, from, take);
        out += take;
        from += take;
        count -= take;
    }
    return out;
}

}  // namespace

uint32_t PACKBITSLINE(const uint8_t* in, uint32_t n, uint8_t* out)
{
    uint8_t* start = out;
    uint32_t i = 0;
    while (i < n) {
        uint32_t run = sameRun(in, i, n);
        if (run >= 2) {
            out = putRepeat(out, in[i], run);
            i += run;
            continue;
        }
        uint32_t from = i++;
        while (i < n && !(i + 2 < n && in[i] == in[i + 1] && in[i] == in[i + 2])) ++i;
        out = putLiteral(out, in + from, i - from);
    }
    return uint32_t(out - start);
}
