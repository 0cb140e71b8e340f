// The fixed palettes of color reduction, shared with the dither table
// generator so that the tables index exactly these colors.
#pragma once
#include <array>
#include <cstdint>

namespace vtlred {

// 16 entries of red, green, blue on the 0..63 scale.
using Table16 = std::array<uint8_t, 48>;

// For images with the pixel shape of a 640x350 screen.
constexpr Table16 table16A = {
    0,  0,  0,  42, 0,  21, 0,  42, 21, 42, 42, 21, 21, 21, 42, 42, 21, 42, 21, 42, 42, 42, 42, 42,
    21, 21, 21, 63, 0,  0,  0,  63, 0,  63, 63, 0,  0,  0,  63, 63, 0,  63, 0,  63, 63, 63, 63, 63,
};
constexpr Table16 table16B = {
    0,  0,  0,  32, 0,  0,  0,  32, 0,  32, 32, 0,  0,  0,  32, 32, 0,  32, 0,  32, 32, 32, 32, 32,
    48, 48, 48, 63, 0,  0,  0,  63, 0,  63, 63, 0,  0,  0,  63, 63, 0,  63, 0,  63, 63, 63, 63, 63,
};

// A 0..63 value on the 0..255 scale (63 gives 255).
constexpr uint8_t widen63(uint8_t v)
{
    return uint8_t(4 * v + v % 4);
}

// Table A serves pixels shaped like those of a 640x350 screen.
constexpr bool wantsTableA(int16_t xAspect, int16_t yAspect)
{
    if (yAspect == 0) return false;
    const int32_t q = 100 * int32_t(xAspect) / int32_t(yAspect);
    return q >= 133 && q <= 141;
}

// The 216-color cube (red slowest, blue fastest, levels 0, 51, ..., 255)
// followed by 16 grays 17k; 232 entries of red, green, blue.
constexpr int cubeAndGraysCount = 232;
constexpr std::array<uint8_t, 3 * cubeAndGraysCount> cubeAndGrays = [] {
    std::array<uint8_t, 3 * cubeAndGraysCount> p{};
    int n = 0;
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b) {
                p[size_t(3 * n)] = uint8_t(51 * r);
                p[size_t(3 * n + 1)] = uint8_t(51 * g);
                p[size_t(3 * n + 2)] = uint8_t(51 * b);
                ++n;
            }
    for (int k = 0; k < 16; ++k, ++n)
        for (int c = 0; c < 3; ++c) p[size_t(3 * n + c)] = uint8_t(17 * k);
    return p;
}();

// The dither table files, by number 1 to 3.
constexpr const char* tableFileNames[4] = {"", "vtl4x4a.pal", "vtl4x4b.pal", "vtl2x2c.pal"};

} // namespace vtlred
