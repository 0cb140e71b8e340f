// The nearest entry of a 0..255 palette, shared by color reduction and
// centering (both compile it in).
#pragma once
#include <cstdint>

// Over the first count entries; the later entry wins among equal distances,
// and an exact match ends the search. Index 0 when count is 0 or less.
inline int16_t NEARESTCOLOR(const uint8_t* palette, int16_t count, uint8_t r, uint8_t g, uint8_t b)
{
    int32_t best = 3200000;
    int16_t index = 0;
    for (int16_t i = 0; i < count; ++i) {
        const int32_t dr = int32_t(r) - palette[3 * i];
        const int32_t dg = int32_t(g) - palette[3 * i + 1];
        const int32_t db = int32_t(b) - palette[3 * i + 2];
        const int32_t d = dr * dr + dg * dg + db * db;
        if (d <= best) {
            best = d;
            index = i;
        }
        if (d == 0) break;
    }
    return index;
}
