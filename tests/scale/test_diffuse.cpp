// Error diffusion to a palette.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "image/endian.h"
#include "image/scale/scale.h"

namespace {

using Bytes = std::vector<uint8_t>;
using Errors = std::vector<int8_t>;

constexpr uint16_t gray(int c) { return uint16_t(c << 10 | c << 5 | c); }

struct Diffusion {
    explicit Diffusion(Bytes palette, int pixels)
        : palette(std::move(palette)), thisLine(3 * (pixels + 1), 0), nextLine(3 * (pixels + 1), 0)
    {
        SETDIFFUSION(thisLine.data(), nextLine.data(), this->palette.data(),
                     int16_t(this->palette.size() / 3));
    }
    Bytes line(const std::vector<uint16_t>& pixels)
    {
        Bytes src(2 * pixels.size());
        for (size_t i = 0; i < pixels.size(); ++i) putLE16(&src[2 * i], pixels[i]);
        Bytes out(pixels.size() + 1, 0xEE);
        DIFFUSELINE(src.data(), out.data(), int16_t(pixels.size()));
        EXPECT_EQ(out.back(), 0xEE) << "wrote past the line";
        out.pop_back();
        return out;
    }
    Bytes palette;
    Errors thisLine;
    Errors nextLine;
};

const Bytes blackWhite = {0, 0, 0, 63, 63, 63};

TEST(Diffusion, MidGrayOnBlackAndWhiteAlternates)
{
    Diffusion d(blackWhite, 8);
    EXPECT_EQ(d.line(std::vector<uint16_t>(8, gray(16))), (Bytes{1, 0, 1, 0, 1, 0, 1, 0}));

    Diffusion e(blackWhite, 4);
    EXPECT_EQ(e.line({gray(0), gray(31), gray(0), gray(31)}), (Bytes{0, 1, 0, 1}));
}

// One pixel on fresh buffers, with an error preset in the next-line buffer
// (it becomes this line's error, so wanted = doubled component - preset): the
// entry chosen, then the error handed on, half of it to the next pixel and a
// quarter each below and below-right.
TEST(Diffusion, OnePixelChoiceAndErrorShares)
{
    struct Case {
        const char* name;
        Bytes palette;
        uint16_t pixel;
        int8_t preset;
        uint8_t entry;
        std::array<int8_t, 3> half;     // this-line buffer at pixel 1 afterwards
        std::array<int8_t, 3> quarter;  // next-line buffer at pixels 0 and 1 afterwards
    };
    const Case cases[] = {
        // Wanted 32: white (2883) is nearer than black (3072); error -31.
        {"mid gray", blackWhite, gray(16), 0, 1, {16, 16, 16}, {8, 8, 8}},
        // Equal distances: the later entry wins. Error -1 halves to -1.
        {"tie", {31, 31, 31, 33, 33, 33}, gray(16), 0, 1, {1, 1, 1}, {1, 1, 1}},
        {"tie reversed", {33, 33, 33, 31, 31, 31}, gray(16), 0, 1, {0, 0, 0}, {0, 0, 0}},
        // Every entry beyond the starting distance of 10000: still the nearest.
        {"far palette", {63, 63, 63, 63, 63, 62}, gray(0), 0, 1, {32, 32, 31}, {16, 16, 16}},
        {"far palette, nearest between", {63, 63, 63, 63, 63, 62, 63, 63, 63}, gray(0), 0, 1,
         {32, 32, 31}, {16, 16, 16}},
        // Wanted -65: white's sum is 49152, past 16 bits; black (12675) wins.
        {"sum past 16 bits", {63, 63, 63, 0, 0, 0}, gray(0), 65, 1, {33, 33, 33}, {17, 17, 17}},
        // Wanted 62 + 100 wraps to -94 as a signed byte, so black is nearer.
        {"wanted wraps", blackWhite, gray(31), -100, 0, {47, 47, 47}, {24, 24, 24}},
    };
    for (const Case& c : cases) {
        Diffusion d(c.palette, 1);
        for (int k = 0; k < 3; ++k) d.nextLine[k] = c.preset;
        EXPECT_EQ(d.line({c.pixel}), Bytes{c.entry}) << c.name;
        const auto& h = c.half;
        const auto& q = c.quarter;
        EXPECT_EQ(d.thisLine, (Errors{c.preset, c.preset, c.preset, h[0], h[1], h[2]})) << c.name;
        EXPECT_EQ(d.nextLine, (Errors{q[0], q[1], q[2], q[0], q[1], q[2]})) << c.name;
    }
}

TEST(Diffusion, ErrorCarriesToTheNextLine)
{
    // Line 1 takes white and leaves +8 below; line 2 then wants 24: black.
    Diffusion d(blackWhite, 1);
    EXPECT_EQ(d.line({gray(16)}), Bytes{1});
    EXPECT_EQ(d.line({gray(16)}), Bytes{0});

    // Over many lines a mid gray comes out half white.
    Diffusion m(blackWhite, 64);
    int whites = 0;
    for (int y = 0; y < 64; ++y)
        for (uint8_t v : m.line(std::vector<uint16_t>(64, gray(16)))) whites += v;
    EXPECT_NEAR(whites, 64 * 64 / 2, 64);
}

TEST(Diffusion, NothingToDoWritesNothing)
{
    Diffusion d(blackWhite, 2);
    d.nextLine[0] = 5;
    Bytes src = {0, 0, 0, 0}, out = {9, 9};
    DIFFUSELINE(src.data(), out.data(), 0);
    DIFFUSELINE(src.data(), out.data(), -1);
    EXPECT_EQ(out, (Bytes{9, 9}));
    EXPECT_EQ(d.nextLine[0], 5);

    // An empty palette writes index 0 and carries nothing.
    Diffusion empty({}, 2);
    empty.nextLine[0] = 5;
    EXPECT_EQ(empty.line({gray(20), gray(3)}), (Bytes{0, 0}));
    EXPECT_EQ(empty.nextLine, Errors(9, 0));
}

} // namespace
