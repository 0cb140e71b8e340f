// VTLCUT: CUT images, 8-bit palette pixels run-length coded by line, with
// the palette in a companion PAL file beside the image.
#pragma once
#include <cstdint>

#include "filters/common/filter.h"

// The one save form: 8-bit indices and a PAL file of the image's palette.
constexpr int16_t CUT_8BIT = 1;
