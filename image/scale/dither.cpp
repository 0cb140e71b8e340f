// Ordered dither of true-color lines through 2x2 and 4x4 pattern tables.
#include "image/scale/cell.h"
#include "image/scale/scale.h"

namespace {

struct DitherState {
    const uint8_t* table = nullptr;
    int16_t repeat = 0;
};
DitherState dither;

// The 2x2 dither of count pixels; cellOf(i) gives the cell of pixel i and
// whether it is the white escape. The table and repeat are read once: the
// byte stores could otherwise alias them.
template <typename CellOf>
void dither2x2(uint8_t* d, int16_t phase, int16_t count, CellOf cellOf)
{
    const uint8_t* table = dither.table;
    const int repeat = dither.repeat;
    int position = phase & 3;
    for (int i = 0; i < count; ++i) {
        const auto [cell, white] = cellOf(i);
        const uint8_t* bytes = table + 4 * cell;
        for (int r = 0; r < repeat; ++r) {
            const uint8_t v = bytes[position];
            *d++ = white ? 0xFF : v;
            position ^= 1;
        }
    }
}

struct CellPick {
    uint32_t cell;
    bool white;
};

} // namespace

void SETDITHER(const uint8_t* table, int16_t repeat)
{
    dither.table = table;
    dither.repeat = repeat;
}

void DITHERRGBLINE(const uint8_t* source, uint8_t* destination, int16_t phase, int16_t count)
{
    dither2x2(destination, phase, count,
              [&](int i) { return CellPick{scalecell::fromRgb(source + 3 * i), false}; });
}

void DITHERLINE(const uint8_t* source, uint8_t* destination, int16_t phase, int16_t count)
{
    dither2x2(destination, phase, count, [&](int i) {
        const uint16_t w = scalecell::pixel16(source, i);
        return CellPick{scalecell::fromWord(w), w == scalecell::whiteWord};
    });
}

void DITHERLINE4(const uint8_t* source, uint8_t* destination, int16_t phase, int16_t count)
{
    const uint8_t* table = dither.table + 2 * ((phase & 0x0C) / 4);
    const int repeat = dither.repeat;
    int column = phase & 3;
    uint8_t* d = destination;
    for (int i = 0; i < count; ++i) {
        const uint16_t w = scalecell::pixel16(source, i);
        const uint8_t* row = table + 8 * scalecell::fromWord(w);
        const bool white = w == scalecell::whiteWord;
        for (int r = 0; r < repeat; ++r) {
            // Even columns sit in the high nibble.
            const uint8_t v = uint8_t(row[column >> 1] >> (4 * (~column & 1)) & 0x0F);
            *d++ = white ? 0xFF : v;
            column = (column + 1) & 3;
        }
    }
}
