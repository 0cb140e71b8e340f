// VTLPIC: PC Paint (Pictor) PIC files. Loads monochrome, CGA 4-color, EGA
// 16-color (four 1-bit planes or one 4-bit plane) and 256-color images;
// saves one plane of 1, 4 or 8 bits.
#pragma once
#include <cstdint>

#include "filters/common/filter.h"

// Save types.
constexpr int16_t PIC_1BIT = 1;  // 16-entry palette of 6-bit components
constexpr int16_t PIC_4BIT = 2;  // 16 EGA color registers
constexpr int16_t PIC_8BIT = 3;  // 256-entry palette of 6-bit components
