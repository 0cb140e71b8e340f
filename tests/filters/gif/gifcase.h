// The test fixture of the GIF tests and the images they write and compare.
#pragma once
#include <gtest/gtest.h>

#include "filters/gif/gif.h"
#include "tests/filters/gif/giffixtures.h"
#include "tests/support/filterharness.h"

namespace giftest {

using namespace vtltest;

class GifTest : public FilterTest {
protected:
    GifTest() : FilterTest(".gif") {}
    void TearDown() override
    {
        FilterTest::TearDown();
        EXPECT_TRUE(vtlTakeMessages().empty()) << "the filter showed a message box";
    }
};

// Index of pixel (x, y) of the test pattern: runs, repeats and noise, so the
// code table grows, fills and clears on large images.
inline uint8_t patternIndex(int x, int y, int colors)
{
    uint32_t v = (y / 3 % 4 == 0) ? uint32_t(x / 5 + y) : uint32_t(x * 2654435761u ^ y * 40503u) >> 7;
    return uint8_t(v % uint32_t(colors));
}

// A work image of the pattern in the class that fits the color count, with
// a palette of distinct colors.
inline WorkImage patternImage(int width, int height, int colors, int16_t cls)
{
    WorkImage w;
    w.width = int16_t(width);
    w.height = int16_t(height);
    w.pixelClass = cls;
    w.paletteCount = int16_t(colors);
    for (int k = 0; k < colors; ++k) colorOf((k * 37 + 11) & 255, &w.palette[size_t(3 * k)]);
    for (int y = 0; y < height; ++y) {
        Bytes line(size_t(bytesForClass(cls, width)), 0);
        for (int x = 0; x < width; ++x) {
            uint8_t i = patternIndex(x, y, colors);
            if (cls == 1) line[size_t(x / 8)] |= uint8_t((i & 1) << (7 - x % 8));
            else if (cls == 2) line[size_t(x / 2)] |= uint8_t(x % 2 ? i : i << 4);
            else line[size_t(x)] = i;
        }
        w.lines.push_back(line);
    }
    return w;
}

// All indices of an image, row by row.
inline Bytes indicesOf(const WorkImage& w)
{
    Bytes out;
    for (int y = 0; y < w.height; ++y)
        for (int x = 0; x < w.width; ++x) out.push_back(uint8_t(indexAt(w.lines[size_t(y)], w.pixelClass, x)));
    return out;
}

}  // namespace giftest
