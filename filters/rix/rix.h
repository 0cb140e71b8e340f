// VTLRIX: RIX images, uncompressed rows of 1-, 4- or 8-bit palette indices
// after a 10-byte header and an optional palette of 6-bit components.
#pragma once
#include <cstdint>

#include "filters/common/filter.h"

// The one save form: 8-bit indices with the 256-entry palette.
constexpr int16_t RIX_8BIT = 1;
