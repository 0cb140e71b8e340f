// VTLTGA: Truevision TGA files, color-mapped, true-color and gray,
// uncompressed or run-length encoded.
#pragma once
#include <cstdint>

#include "filters/common/filter.h"

// Save types.
constexpr int16_t TGA_MAPPED_RLE = 1;  // 8-bit color map, run-length encoded
constexpr int16_t TGA_MAPPED = 2;      // 8-bit color map, uncompressed
constexpr int16_t TGA_16BIT_RLE = 3;
constexpr int16_t TGA_16BIT = 4;
constexpr int16_t TGA_24BIT_RLE = 5;
constexpr int16_t TGA_24BIT = 6;
constexpr int16_t TGA_32BIT_RLE = 7;   // alpha 255
constexpr int16_t TGA_32BIT = 8;
