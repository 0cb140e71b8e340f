// Color cells of the dither and halftone tables, and the reading of class-4
// pixels from a line (internal to the pixel primitives).
#pragma once
#include <cstdint>

#include "image/endian.h"

namespace scalecell {

constexpr uint16_t whiteWord = 0xFFFF;

inline uint16_t pixel16(const uint8_t* line, int i) { return getLE16(line + 2 * i); }

// R4 * 256 + G4 * 16 + B4 from the top four of each component's five bits.
inline uint32_t fromWord(uint16_t w)
{
    return uint32_t(w >> 11 & 0x0F) << 8 | uint32_t(w >> 6 & 0x0F) << 4 | uint32_t(w >> 1 & 0x0F);
}

inline uint32_t fromRgb(const uint8_t* p)
{
    return uint32_t(p[0] >> 4) << 8 | uint32_t(p[1] >> 4) << 4 | uint32_t(p[2] >> 4);
}

} // namespace scalecell
