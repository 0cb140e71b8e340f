// Copying, filling and bit planes.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "image/scale/scale.h"

namespace {

using Bytes = std::vector<uint8_t>;
constexpr uint8_t guard = 0xA5;

TEST(CopyFill, CopiesExactlyTheCountOddOrEven)
{
    const Bytes source = {1, 2, 3, 4, 5, 6, 7, 8};
    for (int16_t count : {5, 6, 1, 0, -1}) {
        Bytes d(8, guard);
        COPYBYTES(source.data(), d.data(), count);
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(d[i], i < count ? source[i] : guard) << "count " << count << " byte " << i;
    }
}

TEST(CopyFill, FillsBytesWithTheLowByteAndWordsLittleEndian)
{
    Bytes d(8, guard);
    FILLBYTES(d.data(), 0x1234, 3);
    EXPECT_EQ(d, (Bytes{0x34, 0x34, 0x34, guard, guard, guard, guard, guard}));

    d.assign(8, guard);
    FILLWORDS(d.data(), 0xBEEF, 3);
    EXPECT_EQ(d, (Bytes{0xEF, 0xBE, 0xEF, 0xBE, 0xEF, 0xBE, guard, guard}));

    d.assign(8, guard);
    FILLBYTES(d.data(), 0, 0);
    FILLBYTES(d.data(), 0, -5);
    FILLWORDS(d.data(), 0, 0);
    FILLWORDS(d.data(), 0, -5);
    EXPECT_EQ(d, Bytes(8, guard));
}

TEST(Planes, KnownPatterns)
{
    struct Case {
        const char* name;
        void (*routine)(const uint8_t*, uint8_t*, int16_t, int16_t);
        Bytes values;
        int16_t stride;
        Bytes expected;
    };
    const Case cases[] = {
        {"4 of 1,2,4,8,15", MAKEPLANES4, {1, 2, 4, 8, 15}, 1, {0x88, 0x48, 0x28, 0x18}},
        {"3inv of 7", MAKEPLANES3INV, {7}, 1, {0x00, 0x00, 0x00}},
        {"3inv of 0", MAKEPLANES3INV, {0}, 1, {0x80, 0x80, 0x80}},
        // The bits past the last pixel stay clear although the values are inverted.
        {"3inv of 0,0,0", MAKEPLANES3INV, {0, 0, 0}, 1, {0xE0, 0xE0, 0xE0}},
        {"3inv by bit", MAKEPLANES3INV, {3, 5, 6}, 1, {0x80, 0x40, 0x20}},
        {"8 of single bits", MAKEPLANES8, {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80}, 1,
         {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01}},
        {"4 over two bytes", MAKEPLANES4, {15, 0, 0, 0, 0, 0, 0, 0, 1}, 2,
         {0x80, 0x80, 0x80, 0x00, 0x80, 0x00, 0x80, 0x00}},
    };
    for (const Case& c : cases) {
        Bytes d(c.expected.size() + 4, guard);
        c.routine(c.values.data(), d.data(), c.stride, int16_t(c.values.size()));
        Bytes want = c.expected;
        want.resize(d.size(), guard);
        EXPECT_EQ(d, want) << c.name;
    }
}

// Every pixel count from 0 to 40 against the bit-by-bit layout: pixel j in bit
// 7 - j % 8 of byte j / 8 of each plane, clear past the last pixel, and the
// bytes between planes untouched.
TEST(Planes, LayoutMatchesBitByBitForEveryLength)
{
    struct Routine {
        const char* name;
        void (*routine)(const uint8_t*, uint8_t*, int16_t, int16_t);
        int planes;
        int bit[8];
        bool inverted;
    };
    const Routine routines[] = {
        {"4", MAKEPLANES4, 4, {0, 1, 2, 3}, false},
        {"3inv", MAKEPLANES3INV, 3, {2, 1, 0}, true},
        {"8", MAKEPLANES8, 8, {0, 1, 2, 3, 4, 5, 6, 7}, false},
    };
    std::mt19937 rng(7);
    Bytes values(40);
    for (auto& v : values) v = uint8_t(rng());
    constexpr int16_t stride = 7;
    for (const Routine& r : routines) {
        for (int16_t count = 0; count <= 40; ++count) {
            Bytes d(r.planes * stride, guard);
            r.routine(values.data(), d.data(), stride, count);
            const int used = (count + 7) / 8;
            for (int p = 0; p < r.planes; ++p) {
                for (int b = 0; b < stride; ++b) {
                    uint8_t want = guard;
                    if (b < used) {
                        want = 0;
                        for (int j = 8 * b; j < 8 * b + 8 && j < count; ++j) {
                            int bit = values[j] >> r.bit[p] & 1;
                            want |= uint8_t((r.inverted ? !bit : bit) << (7 - j % 8));
                        }
                    }
                    ASSERT_EQ(d[p * stride + b], want)
                        << r.name << " count " << count << " plane " << p << " byte " << b;
                }
            }
        }
    }
}

} // namespace
