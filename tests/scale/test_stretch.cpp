// Nearest-neighbour stretching and the 5:5:5 component maps.
#include <gtest/gtest.h>

#include <vector>

#include "image/endian.h"
#include "image/scale/scale.h"

namespace {

using Bytes = std::vector<uint8_t>;
constexpr uint8_t guard = 0xA5;

// Source pixel j of a test line is recognisable from its value.
uint8_t tag(int j, int byte) { return uint8_t(j * 3 + byte + 1); }

// Runs the three stretchers on lines of tagged pixels and returns, for each,
// the source pixel every output came from (-1 for a byte not written).
std::vector<std::vector<int>> picked(int16_t sourceCount, int16_t destinationCount)
{
    const int n = sourceCount > 0 ? sourceCount : 1;
    const int out = destinationCount > 0 ? destinationCount : 4;
    Bytes src1(n), src3(3 * n), src16(2 * n);
    for (int j = 0; j < n; ++j) {
        src1[j] = tag(j, 0);
        for (int b = 0; b < 3; ++b) src3[3 * j + b] = tag(j, b);
        putLE16(&src16[2 * j], uint16_t(j));
    }
    uint8_t identity[256];
    for (int i = 0; i < 256; ++i) identity[i] = uint8_t(i);
    SETCOLORMAPS(identity, identity, identity);

    Bytes d1(out, guard), d3(3 * out, guard), d16(2 * out, guard);
    STRETCHBYTES(src1.data(), d1.data(), sourceCount, destinationCount);
    STRETCHRGB(src3.data(), d3.data(), sourceCount, destinationCount);
    STRETCHMAP16(src16.data(), d16.data(), sourceCount, destinationCount);

    std::vector<std::vector<int>> result(3);
    for (int k = 0; k < out; ++k) {
        result[0].push_back(d1[k] == guard ? -1 : (d1[k] - 1) / 3);
        bool rgbOk = d3[3 * k + 1] == uint8_t(d3[3 * k] + 1) && d3[3 * k + 2] == uint8_t(d3[3 * k] + 2);
        result[1].push_back(d3[3 * k] == guard ? -1 : rgbOk ? (d3[3 * k] - 1) / 3 : -2);
        result[2].push_back(d16[2 * k] == guard ? -1 : getLE16(&d16[2 * k]));
    }
    return result;
}

TEST(Stretch, PicksTheNearestSourcePixelBothWays)
{
    struct Case {
        int16_t from, to;
        std::vector<int> sources;
    };
    const Case cases[] = {
        {3, 7, {0, 0, 0, 1, 1, 2, 2}},
        {7, 3, {0, 2, 4}},
        {5, 5, {0, 1, 2, 3, 4}},
        {1, 4, {0, 0, 0, 0}},
        {4, 1, {0}},
        {10, 4, {0, 2, 5, 7}},
        {30, 7, {0, 4, 8, 12, 17, 21, 25}},
        // Nothing is written unless both counts are positive.
        {3, 0, {-1, -1, -1, -1}},
        {0, 3, {-1, -1, -1}},
        {-2, 3, {-1, -1, -1}},
        {3, -1, {-1, -1, -1, -1}},
    };
    for (const Case& c : cases) {
        auto got = picked(c.from, c.to);
        EXPECT_EQ(got[0], c.sources) << "bytes " << c.from << "->" << c.to;
        EXPECT_EQ(got[1], c.sources) << "rgb " << c.from << "->" << c.to;
        EXPECT_EQ(got[2], c.sources) << "map16 " << c.from << "->" << c.to;
    }
}

TEST(Stretch, LongLinesFollowTheProductFormula)
{
    const std::pair<int16_t, int16_t> sizes[] = {{32767, 32767}, {32767, 1}, {1, 32767},
                                                 {32767, 4099}, {4099, 32767}, {20000, 30001}};
    for (auto [from, to] : sizes) {
        Bytes src(2 * from), dst(2 * to);
        for (int j = 0; j < from; ++j) putLE16(&src[2 * j], uint16_t(j));
        uint8_t identity[256];
        for (int i = 0; i < 256; ++i) identity[i] = uint8_t(i);
        SETCOLORMAPS(identity, identity, identity);
        STRETCHMAP16(src.data(), dst.data(), from, to);
        for (int k = 0; k < to; ++k) {
            int want = int(int64_t(k) * from / to) & 0x7FFF;
            ASSERT_EQ(getLE16(&dst[2 * k]), want) << from << "->" << to << " at " << k;
        }
    }
}

TEST(ColorMaps, EachComponentThroughItsMapAtEightTimesItsValue)
{
    uint8_t red[256], green[256], blue[256];
    for (int i = 0; i < 256; ++i) {
        red[i] = uint8_t(255 - i);
        green[i] = uint8_t(i * 5);
        blue[i] = 0x40;
    }
    SETCOLORMAPS(red, green, blue);
    struct Case {
        uint16_t in, out;
    };
    const Case cases[] = {
        // red 3 -> red[24] = 231 -> 28; green 17 -> green[136] = 168 -> 21; blue -> 8.
        {3 << 10 | 17 << 5 | 31, 28 << 10 | 21 << 5 | 8},
        // Bit 15 is dropped.
        {0x8000 | 3 << 10 | 17 << 5 | 31, 28 << 10 | 21 << 5 | 8},
        {0x0000, 31 << 10 | 0 << 5 | 8},
        {0x7FFF, 0 << 10 | 27 << 5 | 8},
    };
    for (const Case& c : cases) EXPECT_EQ(MAPPIXEL16(c.in), c.out) << std::hex << c.in;

    // The maps were copied: changing the caller's arrays changes nothing.
    red[24] = 0;
    EXPECT_EQ(MAPPIXEL16(3 << 10), 28 << 10 | 0 << 5 | 8);

    const Bytes src = {0x00, 0x00, 0xFF, 0x7F};
    Bytes dst(8, guard);
    STRETCHMAP16(src.data(), dst.data(), 2, 3);
    EXPECT_EQ(dst, (Bytes{0x08, 0x7C, 0x08, 0x7C, 0x68, 0x03, guard, guard}));
}

} // namespace
