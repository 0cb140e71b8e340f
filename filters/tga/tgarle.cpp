// The TGA run-length coder for one line: run packets of equal pixels, raw
// packets of differing ones, a line at a time.
#include <cstring>

#include "filters/tga/tgaformat.h"

namespace tga {

namespace {

struct Coder {
    const uint8_t* pixels;
    int32_t count;
    uint16_t p;
    uint8_t* out;

    const uint8_t* at(int32_t i) const { return pixels + size_t(i) * p; }
    // Pixels are one to four bytes: compared inline, not through a call.
    bool same(int32_t a, int32_t b) const
    {
        const uint8_t *x = at(a), *y = at(b);
        switch (p) {
        case 1: return x[0] == y[0];
        case 2: return x[0] == y[0] && x[1] == y[1];
        case 3: return x[0] == y[0] && x[1] == y[1] && x[2] == y[2];
        default: return std::memcmp(x, y, p) == 0;
        }
    }

    void run(int32_t i, int32_t n)
    {
        *out++ = uint8_t(PACKET_RUN + n - 1);
        std::memcpy(out, at(i), p);
        out += p;
    }

    void raw(int32_t i, int32_t n)
    {
        *out++ = uint8_t(n - 1);
        std::memcpy(out, at(i), size_t(n) * p);
        out += size_t(n) * p;
    }

    // A run from i; returns where the next packet starts.
    int32_t runFrom(int32_t i)
    {
        int32_t n = 1;
        while (i + n < count - 1 && n < 121 && same(i + n, i)) ++n;
        if (i + n != count - 1) {
            run(i, n);
            return i + n;
        }
        // Only the last pixel is left: it joins the run or follows alone.
        if (same(count - 1, i)) {
            run(i, n + 1);
        } else {
            run(i, n);
            raw(count - 1, 1);
        }
        return count;
    }

    // A raw packet from i; returns where the next packet starts.
    int32_t rawFrom(int32_t i)
    {
        int32_t c = i + 1;
        while (c < count - 2 && c - i < 120 && !same(c, c + 1)) ++c;
        if (c == count - 2) c = count;  // the last two pixels join it
        raw(i, c - i);
        return c;
    }
};

}  // namespace

uint32_t ENCODERLE(const uint8_t* pixels, int32_t count, uint16_t p, uint8_t* start)
{
    Coder k{pixels, count, p, start};
    int32_t i = 0;
    bool afterRun = false;
    while (i < count) {
        int32_t left = count - i;
        if (left == 1) {
            k.raw(i, 1);
            break;
        }
        if (left == 2) {
            if (!afterRun && k.same(i, i + 1))
                k.run(i, 2);
            else
                k.raw(i, 2);
            break;
        }
        afterRun = k.same(i, i + 1);
        i = afterRun ? k.runFrom(i) : k.rawFrom(i);
    }
    return uint32_t(k.out - start);
}

}  // namespace tga
