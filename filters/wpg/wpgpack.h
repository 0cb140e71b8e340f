// The WPG line encoder: runs and literals of one line. The CUT filter
// compiles its own copy, since CUT lines use the same codes.
#pragma once
#include <cstdint>

// Room the coded form of an n-byte line may take: a one-byte literal and a
// two-byte run can alternate, so 3 input bytes may become 4.
constexpr uint32_t packedBound(uint32_t n)
{
    return n + n / 2 + 4;
}

// Codes the n bytes of line into out (packedBound(n) bytes); the number of
// bytes written.
uint32_t PACKWPGLINE(const uint8_t* line, uint16_t n, uint8_t* out);
