// Ordered dither through 2x2 and 4x4 tables, and the halftone.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "image/endian.h"
#include "image/scale/scale.h"

namespace {

using Bytes = std::vector<uint8_t>;
constexpr uint8_t guard = 0x5A;

// Class-4 pixels of two color cells, with the dropped low bit both ways.
constexpr uint16_t cellA = 3 << 10 | 5 << 5 | 6;   // cell 0x123
constexpr uint16_t cellA2 = 2 << 10 | 4 << 5 | 7;  // cell 0x123
constexpr uint16_t cellB = 7 << 10 | 5 << 5 | 3;   // cell 0x321
constexpr uint16_t cellTop = 0x7FFF;               // cell 0xFFF
constexpr uint16_t white = 0xFFFF;

Bytes words(std::initializer_list<uint16_t> pixels)
{
    Bytes b;
    for (uint16_t w : pixels) {
        b.push_back(uint8_t(w));
        b.push_back(uint8_t(w >> 8));
    }
    return b;
}

// Only three cells carry values; any other cell reads as 0.
Bytes table2x2()
{
    Bytes t(4096 * 4, 0);
    for (int k = 0; k < 4; ++k) {
        t[0x123 * 4 + k] = uint8_t(0xA0 + k);
        t[0x321 * 4 + k] = uint8_t(0xB0 + k);
        t[0xFFF * 4 + k] = uint8_t(0xC0 + k);
    }
    return t;
}

// Cell 0x123 holds 4 * row + column at every place, cell 0x321 the reverse,
// cell 0xFFF all 7.
Bytes table4x4()
{
    Bytes t(4096 * 8, 0);
    const Bytes a = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF};
    const Bytes b = {0xFE, 0xDC, 0xBA, 0x98, 0x76, 0x54, 0x32, 0x10};
    for (int k = 0; k < 8; ++k) {
        t[0x123 * 8 + k] = a[k];
        t[0x321 * 8 + k] = b[k];
        t[0xFFF * 8 + k] = 0x77;
    }
    return t;
}

using LineRoutine = void (*)(const uint8_t*, uint8_t*, int16_t, int16_t);

struct DitherCase {
    const char* name;
    Bytes source;
    int16_t count;
    int16_t phase;
    int16_t repeat;
    Bytes expected;
};

void runCases(const Bytes& table, LineRoutine routine, const std::vector<DitherCase>& cases)
{
    for (const DitherCase& c : cases) {
        SETDITHER(table.data(), c.repeat);
        Bytes d(c.expected.size() + 4, guard);
        routine(c.source.data(), d.data(), c.phase, c.count);
        Bytes want = c.expected;
        want.resize(d.size(), guard);
        EXPECT_EQ(d, want) << c.name;
    }
}

TEST(Dither, TwoByTwoFromSixteenBitPixels)
{
    runCases(table2x2(), DITHERLINE,
             {
                 {"phase 0", words({cellA, cellB}), 2, 0, 1, {0xA0, 0xB1}},
                 {"phase 3", words({cellA, cellB, cellA2}), 3, 3, 1, {0xA3, 0xB2, 0xA3}},
                 {"repeat 2 phase 2", words({cellA, cellB}), 2, 2, 2, {0xA2, 0xA3, 0xB2, 0xB3}},
                 {"repeat 3 phase 1", words({cellA, cellB}), 2, 1, 3,
                  {0xA1, 0xA0, 0xA1, 0xB0, 0xB1, 0xB0}},
                 {"phase taken modulo 4", words({cellA, cellB}), 2, 6, 1, {0xA2, 0xB3}},
                 {"white is 0xFF, position flips", words({white, cellA}), 2, 0, 1, {0xFF, 0xA1}},
                 {"0x7FFF uses its cell", words({cellTop, white, cellA2}), 3, 0, 2,
                  {0xC0, 0xC1, 0xFF, 0xFF, 0xA0, 0xA1}},
                 {"repeat 0", words({cellA}), 1, 0, 0, {}},
                 {"repeat -1", words({cellA}), 1, 0, -1, {}},
                 {"count 0", words({cellA}), 0, 0, 1, {}},
                 {"count -1", words({cellA}), -1, 0, 1, {}},
             });
}

TEST(Dither, TwoByTwoFromRgbPixels)
{
    const Bytes a = {0x1F, 0x2F, 0x3F}, a2 = {0x10, 0x20, 0x30}, b = {0x30, 0x2F, 0x1E};
    auto line = [](std::initializer_list<Bytes> pixels) {
        Bytes l;
        for (const Bytes& p : pixels) l.insert(l.end(), p.begin(), p.end());
        return l;
    };
    const Bytes top = {0xFF, 0xFF, 0xFF};
    runCases(table2x2(), DITHERRGBLINE,
             {
                 {"phase 0", line({a, b}), 2, 0, 1, {0xA0, 0xB1}},
                 {"phase 3", line({a, b, a2}), 3, 3, 1, {0xA3, 0xB2, 0xA3}},
                 {"repeat 2 phase 2", line({a, b}), 2, 2, 2, {0xA2, 0xA3, 0xB2, 0xB3}},
                 {"repeat 3 phase 5", line({a, b}), 2, 5, 3, {0xA1, 0xA0, 0xA1, 0xB0, 0xB1, 0xB0}},
                 // Only the 16-bit form has a white escape.
                 {"white through its cell", line({top, a}), 2, 0, 1, {0xC0, 0xA1}},
                 {"count 0", line({a}), 0, 0, 1, {}},
                 {"repeat 0", line({a}), 1, 0, 0, {}},
             });
}

TEST(Dither, FourByFourNibbles)
{
    runCases(table4x4(), DITHERLINE4,
             {
                 {"row 0 column wraps", words({cellA, cellA, cellA, cellA2, cellA}), 5, 0, 1,
                  {0, 1, 2, 3, 0}},
                 {"row 3 column 1 repeat 2", words({cellA, cellB}), 2, 0x0D, 2, {13, 14, 0, 3}},
                 {"white is 0xFF, column advances", words({white, cellA}), 2, 4, 1, {0xFF, 5}},
                 {"high phase bits ignored", words({cellA}), 1, 0x1E, 3, {14, 15, 12}},
                 {"0x7FFF uses its cell", words({cellTop}), 1, 0, 1, {7}},
                 {"repeat 0", words({cellA}), 1, 0, 0, {}},
                 {"count 0", words({cellA}), 0, 0, 1, {}},
             });
}

TEST(Halftone, LevelsFromThresholdsAndIntervals)
{
    // Cell 0x123 takes each case's interval widths; every other cell has no
    // width at all. The eighth byte of a cell plays no part.
    Bytes cells(4096 * 8, 0);
    struct Case {
        Bytes widths;
        uint16_t pixel;
        uint8_t threshold;
        uint8_t level;
    };
    const Bytes sum250 = {10, 20, 30, 40, 50, 60, 40, 0xFF};
    const Bytes zeroFirst = {0, 5, 5, 5, 5, 5, 5, 0};
    const Bytes full = {255, 255, 255, 255, 255, 255, 255, 255};
    const Bytes lateOnly = {0, 0, 0, 0, 10, 10, 10, 0};
    const Case cases[] = {
        {sum250, cellA, 0, 7},      {sum250, cellA, 9, 7},      {sum250, cellA, 10, 6},
        {sum250, cellA, 29, 6},     {sum250, cellA, 30, 5},     {sum250, cellA, 59, 5},
        {sum250, cellA, 60, 4},     {sum250, cellA, 209, 2},    {sum250, cellA, 210, 1},
        {sum250, cellA, 249, 1},    {sum250, cellA, 250, 0},    {sum250, cellA, 255, 0},
        {sum250, cellA2, 10, 6},    {zeroFirst, cellA, 0, 6},   {zeroFirst, cellA, 4, 6},
        {zeroFirst, cellA, 5, 5},   {zeroFirst, cellA, 30, 0},  {full, cellA, 254, 7},
        {full, cellA, 255, 6},      {lateOnly, cellA, 0, 3},    {lateOnly, cellA, 10, 2},
        {lateOnly, cellA, 29, 1},   {lateOnly, cellA, 30, 0},   {sum250, cellB, 0, 0},
        {sum250, cellTop, 0, 0},    {sum250, white, 0, 0},
    };
    for (const Case& c : cases) {
        std::copy(c.widths.begin(), c.widths.end(), cells.begin() + 0x123 * 8);
        const uint8_t matrix[1] = {c.threshold};
        SETHALFTONE(matrix, cells.data(), 1, 0);
        const Bytes src = words({c.pixel});
        uint8_t out[2] = {guard, guard};
        HALFTONELINE(src.data(), out, 0, 0, 1);
        EXPECT_EQ(out[0], c.level) << std::hex << c.pixel << std::dec << " widths "
                                   << int(c.widths[0]) << ".. at " << int(c.threshold);
        EXPECT_EQ(out[1], guard);
    }
    std::copy(sum250.begin(), sum250.end(), cells.begin() + 0x123 * 8);

    // A 4-wide matrix of two rows: row 1 is used, from column 2, wrapping.
    const uint8_t matrix[8] = {255, 255, 255, 255, 0, 10, 30, 250};
    SETHALFTONE(matrix, cells.data(), 4, 9);
    const Bytes line = words({cellA, cellA, cellA, cellA, cellA, cellA});
    Bytes out(8, guard);
    HALFTONELINE(line.data(), out.data(), 2, 1, 6);
    EXPECT_EQ(out, (Bytes{5, 0, 7, 6, 5, 0, guard, guard}));

    out.assign(8, guard);
    HALFTONELINE(line.data(), out.data(), 0, 1, 0);
    HALFTONELINE(line.data(), out.data(), 0, 1, -2);
    EXPECT_EQ(out, Bytes(8, guard));
}

} // namespace
