// VTLVTG: the system's own image format, run-length coded lines behind a
// 256-byte header that also carries the image's print settings.
#pragma once
#include <cstdint>

#include "filters/common/filter.h"

// Save types (also the type stored in the header).
constexpr int16_t VTG_16COLORS = 1;   // 4-bit palette index
constexpr int16_t VTG_256COLORS = 2;  // 8-bit palette index
constexpr int16_t VTG_15BIT = 3;      // 5:5:5 words
constexpr int16_t VTG_24BIT = 4;      // red, green, blue
