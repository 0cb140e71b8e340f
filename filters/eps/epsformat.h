// What the EPS header and the hex data writer share.
#pragma once
#include <cstdint>

namespace eps {

constexpr uint8_t HEX_PER_LINE = 64;

// How each image line is read and written.
struct LAYOUT {
    int16_t readClass;    // CLASS_RGB24 for color; gray form 1, 2 or 3
    uint32_t bytesPerLine;
    int16_t bitsPerSample;
};

// The layout for a save type and pixel class; false when either is not one
// this filter writes.
bool EPSLAYOUT(int16_t saveType, int16_t pixelClass, int32_t width, LAYOUT& out);

// Appends the header lines through the write buffer and flushes them.
bool WRITEEPSHEADER(const LAYOUT& layout);

// Appends CR LF.
bool NEWLINE();

}  // namespace eps
