// Modified Huffman coding of one line: white and black runs alternate,
// starting with a white run that may be empty; the line ends on a byte
// boundary and carries no end-of-line code.
#include "filters/tiff/faxcodes.h"
#include "filters/tiff/tiffwrite.h"

namespace {

struct BITWRITER {
    uint8_t* out;
    uint32_t acc;
    int32_t count;

    void put(uint32_t code, int32_t length)
    {
        acc = acc << length | code;
        count += length;
        while (count >= 8) {
            count -= 8;
            *out++ = uint8_t(acc >> count);
        }
    }
    void pad()
    {
        if (count > 0) put(0, 8 - count);
    }
};

// Pixels from x on whose bit equals bit (1 white, 0 black), up to width.
uint32_t runFrom(const uint8_t* in, uint32_t x, uint32_t width, uint32_t bit)
{
    uint32_t start = x;
    uint8_t whole = bit ? 0xFF : 0x00;
    while (x < width) {
        if ((x & 7) == 0 && x + 8 <= width && in[x >> 3] == whole) {
            x += 8;
            continue;
        }
        if (((in[x >> 3] >> (7 - (x & 7))) & 1) != bit) break;
        ++x;
    }
    return x - start;
}

void putRun(BITWRITER& w, const FAXCODE* table, uint32_t run)
{
    for (; run > FAX_MAX_RUN; run -= FAX_MAX_RUN) {
        const FAXCODE& c = table[faxEntryForRun(FAX_MAX_RUN)];
        w.put(c.code, c.length);
    }
    if (run >= 64) {
        const FAXCODE& c = table[faxEntryForRun(int(run & ~63u))];
        w.put(c.code, c.length);
    }
    const FAXCODE& c = table[run & 63];
    w.put(c.code, c.length);
}

}  // namespace

uint32_t FAXLINE(const uint8_t* in, uint32_t width, uint8_t* out)
{
    BITWRITER w{out, 0, 0};
    uint32_t x = 0;
    bool white = true;
    do {
        uint32_t run = runFrom(in, x, width, white ? 1 : 0);
        putRun(w, white ? faxWhite : faxBlack, run);
        x += run;
        white = !white;
    } while (x < width);
    w.pad();
    return uint32_t(w.out - out);
}
