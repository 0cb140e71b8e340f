// Run-length encoding of one BMP row. Only the pixels of the row are
// encoded, never its padding, so that readers that check the row width
// accept the file.
#include "filters/bmp/bmpformat.h"

namespace {

constexpr uint32_t MAX_RUN8 = 255;
constexpr uint32_t MAX_ABSOLUTE8 = 255;
// RLE4 counts are pixels; even limits keep the nibble order of long runs.
constexpr uint32_t MAX_RUN4 = 126;
constexpr uint32_t MAX_ABSOLUTE4 = 127;

struct RLEOUT {
    uint8_t* out;
    uint32_t n;
    void put(uint8_t b) { out[n++] = b; }
    void pair(uint8_t a, uint8_t b)
    {
        put(a);
        put(b);
    }
};

bool run8At(const uint8_t* s, uint32_t i, uint32_t n)
{
    return i + 2 < n && s[i] == s[i + 1] && s[i] == s[i + 2];
}

}  // namespace

uint32_t encodeRle8Row(const uint8_t* s, uint32_t n, uint8_t* out)
{
    RLEOUT o{out, 0};
    uint32_t i = 0;
    while (i < n) {
        if (run8At(s, i, n)) {
            uint32_t run = 3;
            while (i + run < n && s[i + run] == s[i]) ++run;
            for (uint32_t left = run; left > 0;) {
                uint32_t c = left > MAX_RUN8 ? MAX_RUN8 : left;
                o.pair(uint8_t(c), s[i]);
                left -= c;
            }
            i += run;
            continue;
        }
        uint32_t start = i;
        while (i < n && i - start < MAX_ABSOLUTE8 && !run8At(s, i, n)) ++i;
        uint32_t count = i - start;
        // An absolute run needs at least 3 bytes: 0, 1 and 2 are codes.
        if (count < 3) {
            for (uint32_t k = start; k < i; ++k) o.pair(1, s[k]);
            continue;
        }
        o.pair(0, uint8_t(count));
        for (uint32_t k = start; k < i; ++k) o.put(s[k]);
        if (count & 1) o.put(0);
    }
    o.pair(0, 0);
    return o.n;
}

uint32_t encodeRle4Row(const uint8_t* s, uint32_t width, uint8_t* out)
{
    RLEOUT o{out, 0};
    uint32_t bytes = (width + 1) / 2;
    // Pixels held by the bytes up to (not including) byte j.
    auto pixelsTo = [&](uint32_t j) { return 2 * j > width ? width : 2 * j; };
    auto runAt = [&](uint32_t j) { return j + 1 < bytes && s[j] == s[j + 1]; };
    uint32_t j = 0;
    while (j < bytes) {
        if (runAt(j)) {
            uint32_t end = j + 2;
            while (end < bytes && s[end] == s[j]) ++end;
            for (uint32_t left = pixelsTo(end) - pixelsTo(j); left > 0;) {
                uint32_t c = left > MAX_RUN4 ? MAX_RUN4 : left;
                o.pair(uint8_t(c), s[j]);
                left -= c;
            }
            j = end;
            continue;
        }
        uint32_t start = j;
        while (j < bytes && pixelsTo(j) - pixelsTo(start) < MAX_ABSOLUTE4 && !runAt(j)) ++j;
        uint32_t pixels = pixelsTo(j) - pixelsTo(start);
        // Fewer than 3 pixels cannot be absolute: they are one run of their byte.
        if (pixels < 3) {
            o.pair(uint8_t(pixels), s[start]);
            continue;
        }
        o.pair(0, uint8_t(pixels));
        for (uint32_t k = start; k < j; ++k) o.put(s[k]);
        if ((j - start) & 1) o.put(0);
    }
    o.pair(0, 0);
    return o.n;
}
