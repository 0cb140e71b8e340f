// VTLPCX: PCX files, and in the same deliverable GEM raster images (IMG) and
// MS Paint images (MSP). A load finds the format from the file's first bytes;
// a save takes it from the save type.
#pragma once
#include <cstdint>

#include "filters/common/filter.h"

// Save types (third argument of SAVESTART).
constexpr int16_t PCX_SAVE_IMG_MONO = 1;    // IMG, one plane
constexpr int16_t PCX_SAVE_IMG_PLANES = 2;  // IMG, four planes of four gray levels
constexpr int16_t PCX_SAVE_MONO = 3;        // PCX 1 bit
constexpr int16_t PCX_SAVE_16 = 4;          // PCX 4 bits in four planes, image palette
constexpr int16_t PCX_SAVE_256 = 5;         // PCX 8 bits, image palette at the end
constexpr int16_t PCX_SAVE_MSP = 6;         // MSP version 1
constexpr int16_t PCX_SAVE_GRAY_MONO = 7;   // PCX 1 bit from gray levels
constexpr int16_t PCX_SAVE_GRAY_16 = 8;     // PCX 4 bits, 16 gray levels
constexpr int16_t PCX_SAVE_GRAY_256 = 9;    // PCX 8 bits, 256 gray levels
constexpr int16_t PCX_SAVE_RGB = 10;        // PCX 24 bits in three planes
