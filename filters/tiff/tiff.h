// VTLTIF: Tagged Image File Format, both byte orders, also the TIFF preview
// of an EPS file with a DOS binary header. Saves little-endian files.
#pragma once
#include <cstdint>

#include "filters/common/filter.h"

// Save types (the third argument of SAVESTART).
constexpr int16_t TIFF_MONO_PACKBITS = 1;
constexpr int16_t TIFF_MONO = 2;
constexpr int16_t TIFF_MONO_FAX = 3;
constexpr int16_t TIFF_GRAY16_LZW = 4;
constexpr int16_t TIFF_GRAY16 = 5;
constexpr int16_t TIFF_GRAY256_LZW = 6;
constexpr int16_t TIFF_GRAY256 = 7;
constexpr int16_t TIFF_PALETTE16_LZW = 8;
constexpr int16_t TIFF_PALETTE16 = 9;
constexpr int16_t TIFF_PALETTE256_LZW = 10;
constexpr int16_t TIFF_PALETTE256 = 11;
constexpr int16_t TIFF_RGB_LZW = 12;
constexpr int16_t TIFF_RGB = 13;
constexpr int16_t TIFF_MONO_LZW = 14;
