// Run-length decoding of one BMP row (RLE8 bytes or RLE4 nibbles). Whatever
// the counts and moves say, nothing is written past the row and nothing is
// read past the data.
#include <cstring>

#include "filters/bmp/bmpformat.h"
#include "filters/common/framework.h"

namespace {

struct ROWWRITER {
    uint8_t* row;
    uint32_t width;
    uint32_t x;

    void put(uint8_t v)
    {
        if (x < width) row[x++] = v;
    }
    void move(uint32_t dx) { x = dx >= width - x ? width : x + dx; }
};

// An encoded run: one byte repeated, or for nibbles its two halves in turn.
void putRun(ROWWRITER& w, uint8_t count, uint8_t v, bool nibbles)
{
    if (!nibbles) {
        for (uint8_t k = 0; k < count; ++k) w.put(v);
        return;
    }
    for (uint8_t k = 0; k < count; ++k) w.put((k & 1) ? v & 0x0F : v >> 4);
}

// An absolute run of count pixels, its bytes padded to an even number.
bool putAbsolute(ROWWRITER& w, uint8_t count, bool nibbles)
{
    uint32_t bytes = nibbles ? (count + 1u) / 2 : count;
    uint8_t v = 0;
    for (uint32_t k = 0; k < count; ++k) {
        if (!nibbles || (k & 1) == 0) {
            if (!readByte(v)) return false;
        }
        w.put(nibbles ? ((k & 1) ? v & 0x0F : v >> 4) : v);
    }
    return (bytes & 1) == 0 || skipBytes(1);
}

}  // namespace

bool decodeRleRow(uint8_t* row, uint32_t width, bool nibbles)
{
    std::memset(row, 0, width);
    RLESTATE& s = bmp.rle;
    if (s.endOfBitmap) return true;
    ROWWRITER w{row, width, 0};
    if (s.pendingRows > 0) {
        if (--s.pendingRows > 0) return true;
        w.move(s.resumeColumn);
    }
    for (;;) {
        uint8_t count, code;
        if (!readByte(count) || !readByte(code)) return false;
        if (count > 0) {
            putRun(w, count, code, nibbles);
            continue;
        }
        switch (code) {
        case 0: return true;
        case 1: s.endOfBitmap = true; return true;
        case 2: {
            uint8_t dx, dy;
            if (!readByte(dx) || !readByte(dy)) return false;
            w.move(dx);
            if (dy == 0) break;
            s.resumeColumn = w.x;
            s.pendingRows = dy;
            return true;
        }
        default:
            if (!putAbsolute(w, code, nibbles)) return false;
        }
    }
}
