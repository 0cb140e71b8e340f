// VTLGIF: loads the first image of a GIF87a or GIF89a file; saves palette
// images (pixel classes 1 to 3) as GIF87a, plain or interlaced.
#pragma once
#include <cstdint>

#include "filters/common/filter.h"

// Save types of SAVESTART: 2 writes the rows in the four interlace passes,
// any other value writes them top to bottom.
constexpr int16_t GIF_SAVE_PLAIN = 1;
constexpr int16_t GIF_SAVE_INTERLACED = 2;
