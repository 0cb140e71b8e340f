// VTLEPS: Encapsulated PostScript output, one hexadecimal bitmap image in
// color (colorimage) or gray (image). EPS files are never read.
#pragma once
#include <cstdint>

#include "filters/common/filter.h"

constexpr int16_t EPS_COLOR = 1;  // three 8-bit components a pixel
constexpr int16_t EPS_GRAY = 2;   // 1, 4 or 8 bits a pixel by the image's class
