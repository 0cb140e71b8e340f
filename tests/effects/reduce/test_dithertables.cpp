// The dither tables the build writes: sizes, index ranges, and patterns
// whose average stays close to the color of their cell.
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "tests/support/effectharness.h"

using namespace vtltest;

namespace {

using Rgb = std::array<double, 3>;

// A cell stands for 17 times its top four bits per component.
Rgb cellColor(int cell)
{
    return {17.0 * (cell >> 8), 17.0 * (cell >> 4 & 15), 17.0 * (cell & 15)};
}

double distance(const Rgb& a, const Rgb& b)
{
    return std::sqrt(std::pow(a[0] - b[0], 2) + std::pow(a[1] - b[1], 2) + std::pow(a[2] - b[2], 2));
}

// Value at row r, column c of a 4x4 cell.
int at4x4(const Bytes& t, int cell, int r, int c)
{
    uint8_t b = t[size_t(8 * cell + 2 * r + c / 2)];
    return c % 2 == 0 ? b >> 4 : b & 15;
}

Bytes table(const std::string& name)
{
    return readFile(builtDataDir() + name);
}

TEST(DitherTables, TwoColorsFollowBrightnessEvenly)
{
    Bytes t = table("vtl4x4a.pal");
    ASSERT_EQ(t.size(), 32768u);
    for (int cell = 0; cell < 4096; ++cell) {
        int whites = 0, quarter[4] = {};
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c) {
                int v = at4x4(t, cell, r, c);
                ASSERT_TRUE(v == 0 || v == 15) << cell;
                if (v == 15) ++whites, ++quarter[(r / 2) * 2 + c / 2];
            }
        Rgb c = cellColor(cell);
        double gray = (3 * c[0] + 6 * c[1] + c[2]) / 10;
        ASSERT_LE(std::abs(whites * 255.0 / 16 - gray), 8.0) << cell;
        // No clumps: every 2x2 quarter holds its share of the white pixels.
        for (int q : quarter) ASSERT_LE(std::abs(4 * q - whites), 3) << cell;
    }
    EXPECT_EQ(t[0], 0x00);
    EXPECT_EQ(t[8 * 4095], 0xFF);
}

TEST(DitherTables, SixteenColorsAverageToTheCell)
{
    Bytes t = table("vtl4x4b.pal");
    ASSERT_EQ(t.size(), 32768u);
    // The viewer's default 16 colors.
    static constexpr int colors[16][3] = {{0, 0, 0},       {128, 0, 0},     {0, 128, 0},     {128, 128, 0},
                                          {0, 0, 128},     {128, 0, 128},   {0, 128, 128},   {128, 128, 128},
                                          {192, 192, 192}, {255, 0, 0},     {0, 255, 0},     {255, 255, 0},
                                          {0, 0, 255},     {255, 0, 255},   {0, 255, 255},   {255, 255, 255}};
    double worst = 0;
    for (int cell = 0; cell < 4096; ++cell) {
        Rgb sum{};
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                for (int k = 0; k < 3; ++k) sum[size_t(k)] += colors[at4x4(t, cell, r, c)][k] / 16.0;
        worst = std::max(worst, distance(sum, cellColor(cell)));
    }
    EXPECT_LE(worst, 20.0);
}

TEST(DitherTables, CubeColorsAverageToTheCell)
{
    Bytes t = table("vtl2x2c.pal");
    ASSERT_EQ(t.size(), 16384u);
    auto color = [](int i) {
        return i < 216 ? Rgb{51.0 * (i / 36), 51.0 * (i / 6 % 6), 51.0 * (i % 6)} : Rgb{17.0 * (i - 216), 17.0 * (i - 216), 17.0 * (i - 216)};
    };
    double worst = 0;
    for (int cell = 0; cell < 4096; ++cell) {
        Rgb sum{};
        for (int k = 0; k < 4; ++k) {
            int i = t[size_t(4 * cell + k)];
            ASSERT_LT(i, 232) << cell;
            for (int c = 0; c < 3; ++c) sum[size_t(c)] += color(i)[size_t(c)] / 4;
        }
        worst = std::max(worst, distance(sum, cellColor(cell)));
    }
    EXPECT_LE(worst, 10.0);
    // Grays and the cube's corners are exact.
    for (int cell : {0x000, 0x888, 0xFFF, 0xF00, 0x0F0, 0x00F})
        for (int k = 1; k < 4; ++k) EXPECT_EQ(t[size_t(4 * cell + k)], t[size_t(4 * cell)]) << cell;
}

}  // namespace
