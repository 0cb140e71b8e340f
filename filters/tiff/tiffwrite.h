// The line encoders of the writer. Each writes into out and returns the
// bytes written; out must hold the line's worst case (see the bounds).
#pragma once
#include <cstdint>

// PackBits, one line on its own.
uint32_t PACKBITSLINE(const uint8_t* in, uint32_t n, uint8_t* out);
constexpr uint32_t packBitsBound(uint32_t n) { return n + (n + 127) / 128; }

// Modified Huffman, one line on its own: 1 bits of in are white.
uint32_t FAXLINE(const uint8_t* in, uint32_t width, uint8_t* out);
// At most 6 bits a white pixel, 3 a black one, and a white run of 0 first.
constexpr uint32_t faxBound(uint32_t width) { return (6 * width + 15) / 8; }

// LZW: the state runs on from line to line within a strip. LZWBEGIN makes
// the tables (false without memory); LZWSTRIP starts a strip, LZWLINE codes
// a line, LZWEND ends the strip.
bool LZWBEGIN();
uint32_t LZWSTRIP(uint8_t* out);
uint32_t LZWLINE(const uint8_t* in, uint32_t n, uint8_t* out);
uint32_t LZWEND(uint8_t* out);
// 12 bits at most for each byte, a Clear at each table reset, the strip's
// first Clear and its last two codes, and 7 bits carried in.
constexpr uint32_t lzwBound(uint32_t n) { return (12 * (n + n / 3000 + 4) + 14) / 8; }
