// VTLIFF: IFF picture files, FORM ILBM (bit planes) and PBM (one byte a
// pixel), uncompressed or ByteRun1. Saves ILBM only.
#pragma once
#include <cstdint>

#include "filters/common/filter.h"

// Save types: planes, then whether ByteRun1 packs the rows.
constexpr int16_t IFF_1PLANE_PACKED = 1;
constexpr int16_t IFF_4PLANES_PACKED = 2;
constexpr int16_t IFF_8PLANES_PACKED = 3;
constexpr int16_t IFF_12PLANES_PACKED = 4;  // 4 bits a component
constexpr int16_t IFF_24PLANES_PACKED = 5;
constexpr int16_t IFF_1PLANE = 8;
constexpr int16_t IFF_4PLANES = 9;
constexpr int16_t IFF_8PLANES = 10;
constexpr int16_t IFF_12PLANES = 11;
constexpr int16_t IFF_24PLANES = 12;
constexpr int16_t IFF_4PLANES_NOCAMG = 13;  // no display mode chunk
constexpr int16_t IFF_8PLANES_NOCAMG = 14;
