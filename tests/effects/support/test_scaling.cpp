#include <gtest/gtest.h>

#include <vector>

#include "effects/support/vtleffct.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The source index each destination pixel took, by class.
std::vector<int> picks(int cls, int srcWidth, int dstWidth)
{
    Bytes src(size_t(srcWidth) * 3 + 8), dst(size_t(dstWidth) * 3 + 8, 0xEE);
    std::vector<int> out;
    switch (cls) {
    case 3:
        for (int i = 0; i < srcWidth; ++i) src[size_t(i)] = uint8_t(i);
        SCALEC(src.data(), dst.data(), int16_t(srcWidth), int16_t(dstWidth));
        for (int i = 0; i < dstWidth; ++i) out.push_back(dst[size_t(i)]);
        break;
    case 2:
        for (int i = 0; i < srcWidth; ++i) src[size_t(i / 2)] |= uint8_t((i & 1) ? i : i << 4);
        SCALEB(src.data(), dst.data(), int16_t(srcWidth), int16_t(dstWidth));
        for (int i = 0; i < dstWidth; ++i) out.push_back((i & 1) ? dst[size_t(i / 2)] & 15 : dst[size_t(i / 2)] >> 4);
        break;
    case 5:
        for (int i = 0; i < srcWidth; ++i) src[size_t(3 * i)] = src[size_t(3 * i + 2)] = uint8_t(i);
        SCALEE(src.data(), dst.data(), int16_t(srcWidth), int16_t(dstWidth));
        for (int i = 0; i < dstWidth; ++i) out.push_back(dst[size_t(3 * i)]);
        break;
    case 4:
        for (int i = 0; i < srcWidth; ++i) src[size_t(2 * i)] = uint8_t(i), src[size_t(2 * i + 1)] = 0x7F;
        SCALED(src.data(), dst.data(), int16_t(srcWidth), int16_t(dstWidth));
        for (int i = 0; i < dstWidth; ++i) {
            EXPECT_EQ(dst[size_t(2 * i + 1)], 0x7F);
            out.push_back(dst[size_t(2 * i)]);
        }
        break;
    }
    return out;
}

TEST(Scale, StepRules)
{
    struct Case {
        int cls, src, dst;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {3, 4, 2, {0, 1}},
        {3, 2, 4, {0, 0, 0, 1}},
        {2, 4, 2, {0, 1}},
        {2, 5, 3, {0, 1, 3}},
        {5, 4, 2, {0, 2}},
        {5, 2, 4, {0, 0, 1, 1}},
        {4, 7, 3, {0, 2, 4}},
        {3, 3, 3, {0, 0, 1}},  // the rule lags one pixel at equal widths
    };
    for (const auto& c : cases) EXPECT_EQ(picks(c.cls, c.src, c.dst), c.expected) << c.cls << ": " << c.src << "->" << c.dst;
    // Classes 1 to 3 take ceil(i * src / dst) - 1 for i >= 1.
    for (int i = 1; i < 50; ++i) EXPECT_EQ(picks(3, 13, 50)[size_t(i)], (i * 13 + 49) / 50 - 1) << i;
}

TEST(Scale, MonoLinesClearTheByteAfter)
{
    const uint8_t src[] = {0xA5, 0x3C};
    uint8_t dst[3] = {0xFF, 0xFF, 0xFF};
    EXPECT_EQ(SCALEA(src, dst, 8, 8), 8);
    EXPECT_EQ(dst[0], 0xD2);  // source pixels 0,0,1,...,6 of 10100101
    EXPECT_EQ(dst[1], 0x00);
    EXPECT_EQ(dst[2], 0xFF);
    // Doubling takes source pixels 0,0,0,1,1,2,2,...,7 of 10100101.
    uint8_t wide[3] = {0xFF, 0xFF, 0xFF};
    SCALEA(src, wide, 8, 16);
    EXPECT_EQ(wide[0], 0xE6);
    EXPECT_EQ(wide[1], 0x19);
}

TEST(Scale, RunCopies)
{
    const uint8_t one[] = {0x1F};
    uint8_t d[2] = {0xFF, 0xFF};
    EXPECT_EQ(CROPA(one, d, 5, 3), 5);
    EXPECT_EQ(d[0], 0xF8);
    const uint8_t two[] = {0x12, 0x34};
    uint8_t e[2] = {0xFF, 0xFF};
    EXPECT_EQ(CROPB(two, e, 2, 1), 2);
    EXPECT_EQ(e[0], 0x23);
    // A run across bytes.
    const uint8_t three[] = {0x0F, 0xF0};
    uint8_t f[2] = {0xFF, 0xFF};
    CROPA(three, f, 8, 4);
    EXPECT_EQ(f[0], 0xFF);
}

TEST(Scale, Deplaner)
{
    // Pixel 0: planes 3 and 0 set -> 9; pixel 1: plane 1 -> 2.
    const uint8_t planes[4] = {0x80, 0x40, 0x00, 0x80};
    uint8_t d[2] = {0xFF, 0xFF};
    EXPECT_EQ(DEPLANER(planes, d, 1, 1), 4);
    EXPECT_EQ(d[0], 0x90);
    EXPECT_EQ(DEPLANER(planes, d, 2, 1), 8);
    EXPECT_EQ(d[0], 0x92);
    uint8_t planes8[8] = {0x80, 0, 0, 0, 0, 0, 0, 0x80};
    uint8_t e[1];
    EXPECT_EQ(DEPLANER8(planes8, e, 1, 1), 8);
    EXPECT_EQ(e[0], 0x81);
}

TEST(Scale, ColorCount)
{
    std::vector<uint16_t> counters(4096, 0);
    const uint8_t line[] = {0xFF, 0x7F, 0x01, 0x00, 0xFF, 0x7F};
    EXPECT_EQ(PALCOUNT(line, counters.data(), 3), 3);
    EXPECT_EQ(counters[4095], 2);
    EXPECT_EQ(counters[0], 1);
    counters[7] = 0xFFFF;
    const uint8_t seven[] = {0x0E, 0x00};  // b5 = 14 -> b4 = 7
    PALCOUNT(seven, counters.data(), 1);
    EXPECT_EQ(counters[7], 0);  // 16-bit counters wrap
}

}  // namespace
