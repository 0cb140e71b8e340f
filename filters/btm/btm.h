// VTLBTM: BTM screen images, the whole screen of one video mode (16 colors
// in four bit planes, or 256 colors a byte a pixel) with the colors of a
// built-in palette.
#pragma once
#include <cstdint>

#include "filters/common/filter.h"

// Save types: the screen and the layout written (version, mode).
constexpr int16_t BTM_640X350_16_V10 = 1;   // planar, padded chunks
constexpr int16_t BTM_640X480_16_V10 = 2;   // planar
constexpr int16_t BTM_1024X768_16_V11 = 3;  // bytes, 16 colors
constexpr int16_t BTM_1024X768_256_V11 = 4; // bytes
constexpr int16_t BTM_640X350_16 = 5;       // planar, padded chunks
constexpr int16_t BTM_640X480_16 = 6;
constexpr int16_t BTM_640X400_256 = 7;
constexpr int16_t BTM_640X480_256 = 8;
constexpr int16_t BTM_800X600_16 = 9;
constexpr int16_t BTM_800X600_256 = 10;
constexpr int16_t BTM_1024X768_16 = 11;
constexpr int16_t BTM_1024X768_256 = 12;
constexpr int16_t BTM_1280X1024_16 = 13;
constexpr int16_t BTM_1280X1024_256 = 14;
