// The built-in palette of BTM screens and the nearest-color search that
// saving maps image colors with.
#include <array>
#include <cstddef>
#include <cstdint>

#include "filters/btm/btmformat.h"

namespace btm {

namespace {

struct Rgb {
    int r, g, b;
};

constexpr Rgb FIRST16[16] = {
    {0, 0, 0},       {0, 252, 0},   {252, 0, 0},    {252, 252, 0},   {84, 252, 252},  {141, 67, 0},
    {202, 32, 202},  {252, 252, 252}, {168, 168, 168}, {134, 0, 134},  {0, 0, 168},     {33, 201, 201},
    {156, 252, 156}, {252, 252, 156}, {252, 117, 16},  {252, 84, 84},
};

// Steps of the sixteen 8-entry ramps from (50, 50, 50) at 128 on.
constexpr Rgb RAMP_STEPS[16] = {
    {0, 29, 0},  {29, 0, 0},  {29, 29, 0},   {0, 29, 29},   {29, 7, 0},   {29, 0, 29},  {29, 29, 29}, {14, 14, 14},
    {14, 0, 29}, {0, 0, 29},  {14, 29, 29},  {14, 29, 14},  {29, 29, 14}, {29, 14, 0}, {29, 7, 7},   {29, 14, 14},
};

constexpr std::array<uint8_t, 768> buildPalette()
{
    std::array<uint8_t, 768> p{};
    auto set = [&p](int i, int r, int g, int b) {
        p[std::size_t(3 * i)] = uint8_t(r);
        p[std::size_t(3 * i + 1)] = uint8_t(g);
        p[std::size_t(3 * i + 2)] = uint8_t(b);
    };
    for (int i = 0; i < 16; ++i) set(i, FIRST16[i].r, FIRST16[i].g, FIRST16[i].b);
    // Five hue sweeps, each from one corner of the color cube to the next.
    for (int k = 0; k <= 22; ++k) set(16 + k, 252 - 10 * k, 142 - 5 * k, 252);
    for (int k = 1; k <= 22; ++k) {
        set(38 + k, 32 + 5 * k, 32 + 10 * k, 252);
        set(60 + k, 142 - 5 * k, 252, 252 - 10 * k);
        set(82 + k, 32 + 10 * k, 252, 32 + 5 * k);
        set(104 + k, 252, 252 - 10 * k, 142 - 5 * k);
    }
    set(127, 252, 27, 27);
    for (int g = 0; g < 16; ++g)
        for (int k = 0; k < 8; ++k)
            set(128 + 8 * g + k, 50 + RAMP_STEPS[g].r * k, 50 + RAMP_STEPS[g].g * k, 50 + RAMP_STEPS[g].b * k);
    return p;
}

}  // namespace

constinit const std::array<uint8_t, 768> BUILTINPALETTE = buildPalette();

uint8_t NEARESTBUILTIN(const uint8_t* rgb, uint16_t count)
{
    uint32_t best = UINT32_MAX;
    uint8_t found = 0;
    for (uint16_t i = 0; i < count && i < 256; ++i) {
        const uint8_t* e = BUILTINPALETTE.data() + 3 * i;
        uint32_t d = 0;
        for (int c = 0; c < 3; ++c) {
            const int diff = int(rgb[c]) - int(e[c]);
            d += uint32_t(diff * diff);
        }
        if (d <= best) {
            best = d;
            found = uint8_t(i);
            if (d == 0) break;
        }
    }
    return found;
}

}  // namespace btm
