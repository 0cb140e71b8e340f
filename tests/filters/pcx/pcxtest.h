// Shared pieces of the VTLPCX tests: the fixture, repeatable pictures and
// work images, and decoding through the peers.
#pragma once
#include <string>

#include "filters/pcx/pcx.h"
#include "image/endian.h"
#include "tests/support/filterharness.h"

namespace pcxtest {

using vtltest::Bytes;
using vtltest::Picture;
using vtltest::WorkImage;

class PcxTest : public vtltest::FilterTest {
protected:
    PcxTest() : FilterTest(".pcx") {}
};

inline uint32_t nextRandom(uint32_t& seed)
{
    seed = seed * 1103515245u + 12345u;
    return seed >> 16;
}

// A picture of a number of distinct colors (black and white for 2, gray
// levels when gray is set), with runs along the rows and some noise.
inline Picture colorPicture(int width, int height, int colors, uint32_t seed, bool gray = false)
{
    std::vector<uint16_t> pal;
    for (int i = 0; i < colors; ++i)
        for (int c = 0; c < 3; ++c) {
            uint16_t v = colors == 2 ? uint16_t(i * 255) : uint16_t(nextRandom(seed) & 255);
            if (gray && c > 0) v = pal[pal.size() - size_t(c)];
            pal.push_back(v);
        }
    Picture p{width, height, 3};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint32_t r = nextRandom(seed);
            int i = int((r % 4 == 0 ? r >> 4 : uint32_t(x / 5 + y)) % uint32_t(colors));
            for (int c = 0; c < 3; ++c) p.samples.push_back(pal[size_t(3 * i + c)]);
        }
    return p;
}

// A true-color picture with more than 256 colors.
inline Picture rgbPicture(int width, int height)
{
    Picture p{width, height, 3};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            p.samples.push_back(uint16_t(x * 7 % 256));
            p.samples.push_back(uint16_t((y * 11 + x / 3) % 256));
            p.samples.push_back(uint16_t(x * y % 256));
        }
    return p;
}

// A work image holding a picture: class 5, or a palette class with the
// picture's colors in order of appearance (at most 2, 16 or 256 of them).
inline WorkImage workImageOf(const Picture& p, int16_t cls)
{
    WorkImage w;
    w.width = int16_t(p.width);
    w.height = int16_t(p.height);
    w.pixelClass = cls;
    std::vector<uint32_t> colors;
    for (int y = 0; y < p.height; ++y) {
        vtltest::Bytes line(size_t(bytesForClass(cls, p.width)), 0);
        for (int x = 0; x < p.width; ++x) {
            uint32_t rgb = uint32_t(p.at(x, y, 0)) << 16 | p.at(x, y, 1) << 8 | p.at(x, y, 2);
            if (cls == 5) {
                for (int c = 0; c < 3; ++c) line[size_t(3 * x + c)] = uint8_t(p.at(x, y, c));
                continue;
            }
            size_t i = 0;
            while (i < colors.size() && colors[i] != rgb) ++i;
            if (i == colors.size()) colors.push_back(rgb);
            if (cls == 1) line[size_t(x / 8)] |= uint8_t((i & 1) << (7 - x % 8));
            if (cls == 2) line[size_t(x / 2)] |= uint8_t(i << ((x & 1) ? 0 : 4));
            if (cls == 3) line[size_t(x)] = uint8_t(i);
        }
        w.lines.push_back(line);
    }
    if (cls != 5) {
        w.paletteCount = int16_t(cls == 1 ? 2 : cls == 2 ? 16 : 256);
        for (size_t i = 0; i < colors.size(); ++i)
            for (int c = 0; c < 3; ++c) w.palette[3 * i + size_t(c)] = uint8_t(colors[i] >> (16 - 8 * c));
    }
    return w;
}

inline void writePicture(const std::string& path, const Picture& p)
{
    vtltest::writeFile(path, vtltest::makePnm(p));
}

// Has Pillow write a picture file in a mode ("1", "L", "P", "RGB") to a format.
inline bool pillowWrite(const std::string& ppm, const std::string& out, const std::string& mode)
{
    static const char* script =
        "import sys\nfrom PIL import Image\nim = Image.open(sys.argv[1])\nm = sys.argv[3]\n"
        "im = im.quantize(256, dither=0) if m == 'P' else im.convert(m, dither=0) if m == '1' else im.convert(m)\n"
        "im.save(sys.argv[2])\n";
    vtltest::RunResult r = vtltest::pillow(script, {ppm, out, mode});
    EXPECT_EQ(r.status, 0) << r.err;
    return r.status == 0;
}

// The fixtures committed with the tests.
inline std::string dataPath(const std::string& name)
{
    return vtltest::sourceDir() + "/tests/data/pcx/" + name;
}

}  // namespace pcxtest
