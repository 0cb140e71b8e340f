// Shared pieces of the VTLPCX tests: the fixture that checks for leaks,
// repeatable pictures and work images, and decoding through the peers.
#pragma once
#include <string>
#include <unistd.h>

#include "filters/pcx/pcx.h"
#include "image/endian.h"
#include "tests/support/filterharness.h"

namespace pcxtest {

using vtltest::Bytes;
using vtltest::Picture;
using vtltest::WorkImage;

class PcxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        vtlPlatformReset();
        GCLOSEALL();
        vtlRecordMessages(true);
    }
    void TearDown() override
    {
        EXPECT_EQ(vtlOpenFileCount(), 0);
        EXPECT_EQ(vtlGlobalBlockCount(), 0);
    }
    // Loads bytes written to a file of the given name; status 2 on success.
    vtltest::LoadResult load(const Bytes& file, const std::string& name = "in.pcx")
    {
        vtltest::writeFile(dir.path(name), file);
        return vtltest::loadWithFilter(dir.path(name), dir.path("load.vtw"));
    }
    // Saves a work image with a save type; the output file's bytes, or none.
    Bytes save(const WorkImage& w, int16_t type, const std::string& name, int16_t* status = nullptr)
    {
        EXPECT_TRUE(vtltest::writeWorkImage(dir.path("save.vtw"), w));
        int16_t s = vtltest::saveWithFilter(dir.path("save.vtw"), dir.path(name), type);
        if (status) *status = s;
        return s == 2 ? vtltest::readFile(dir.path(name)) : Bytes{};
    }
    vtltest::TempDir dir;
};

// Pillow lives only in the system interpreter.
inline const char* PILLOW = "/usr/bin/python3";
inline bool havePillow()
{
    return access(PILLOW, X_OK) == 0 && vtltest::run({PILLOW, "-c", "import PIL"}).status == 0;
}
#define REQUIRE_PILLOW()                                                      \
    do {                                                                      \
        if (!::pcxtest::havePillow()) {                                       \
            if (::vtltest::peersRequired()) FAIL() << "peer missing: Pillow"; \
            GTEST_SKIP() << "peer missing: Pillow";                           \
        }                                                                     \
    } while (0)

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
    Picture p;
    p.width = width;
    p.height = height;
    p.channels = 3;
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
    Picture p;
    p.width = width;
    p.height = height;
    p.channels = 3;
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

// The gray level a gray save type stores for each pixel, as a picture.
inline Picture grayOf(const Picture& p, int bits)
{
    Picture g = p;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            int v = (3 * p.at(x, y, 0) + 6 * p.at(x, y, 1) + p.at(x, y, 2)) / 10;
            if (bits == 1) v = v >= 128 ? 255 : 0;
            if (bits == 4) v = (v >> 4) * 17;
            for (int c = 0; c < 3; ++c) g.samples[(size_t(y) * p.width + x) * 3 + c] = uint16_t(v);
        }
    return g;
}

inline void writePicture(const std::string& path, const Picture& p)
{
    vtltest::writeFile(path, vtltest::makePnm(p));
}

// Runs a peer that decodes to PNM on its standard output.
inline Picture decodeWith(const std::vector<std::string>& argv)
{
    Picture p;
    vtltest::RunResult r = vtltest::run(argv);
    EXPECT_EQ(r.status, 0) << argv[0] << ": " << r.err;
    EXPECT_TRUE(vtltest::parsePnm(r.out, p)) << argv[0];
    return p;
}

inline Picture decodeWithPillow(const std::string& file)
{
    static const char* script =
        "import sys\nfrom PIL import Image\nim = Image.open(sys.argv[1]).convert('RGB')\n"
        "sys.stdout.buffer.write(b'P6 %d %d 255\\n' % im.size + im.tobytes())\n";
    return decodeWith({PILLOW, "-c", script, file});
}

// Has Pillow write a picture file in a mode ("1", "L", "P", "RGB") to a format.
inline bool pillowWrite(const std::string& ppm, const std::string& out, const std::string& mode)
{
    static const char* script =
        "import sys\nfrom PIL import Image\nim = Image.open(sys.argv[1])\nm = sys.argv[3]\n"
        "im = im.quantize(256, dither=0) if m == 'P' else im.convert(m, dither=0) if m == '1' else im.convert(m)\n"
        "im.save(sys.argv[2])\n";
    vtltest::RunResult r = vtltest::run({PILLOW, "-c", script, ppm, out, mode});
    EXPECT_EQ(r.status, 0) << r.err;
    return r.status == 0;
}

// The fixtures committed with the tests.
inline std::string dataPath(const std::string& name)
{
    return vtltest::sourceDir() + "/tests/data/pcx/" + name;
}

}  // namespace pcxtest
