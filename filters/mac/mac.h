// VTLMAC: MacPaint pictures, 576 x 720 black-and-white pixels, each line
// PackBits coded after a 512-byte header.
#pragma once
#include <cstdint>

#include "filters/common/filter.h"

// The one save form: light pixels white, dark ones black.
constexpr int16_t MAC_MONO = 1;
