// VTLWPG: WordPerfect Graphics files (version 1) holding a bitmap.
#pragma once
#include <cstdint>

#include "filters/common/filter.h"

// Save types: the palette form of the image, or its gray levels.
constexpr int16_t WPG_MONO = 1;    // 1 bit, the image's first 2 entries
constexpr int16_t WPG_16 = 2;      // 4 bits, the image's first 16 entries
constexpr int16_t WPG_256 = 3;     // 8 bits, the image's 256 entries
constexpr int16_t WPG_GRAY2 = 4;   // 1 bit, black and white
constexpr int16_t WPG_GRAY16 = 5;  // 4 bits, 16 grays
constexpr int16_t WPG_GRAY256 = 6; // 8 bits, 256 grays
