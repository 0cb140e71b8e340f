// Conversion between pixel classes, gray lines and colour levels.
#include "image/endian.h"
#include "tests/image/imagetest.h"

namespace vtltest {
namespace {

// A record whose palette entry i is (i, 2i, 255 - i) and whose colour table
// entry i is 0x4000 + 3i: distinct values that show which entry was taken.
struct ConvertImage {
    uint8_t palette[768];
    uint16_t colorTable16[256];
    IMAGEREC rec = {};
    ConvertImage()
    {
        for (int i = 0; i < 256; ++i) {
            palette[3 * i] = uint8_t(i);
            palette[3 * i + 1] = uint8_t(2 * i);
            palette[3 * i + 2] = uint8_t(255 - i);
            colorTable16[i] = uint16_t(0x4000 + 3 * i);
        }
        rec.palette = palette;
        rec.colorTable16 = colorTable16;
        rec.bytesPerLine = 4;
    }
};

Bytes words(std::initializer_list<uint16_t> ws)
{
    Bytes b;
    for (uint16_t w : ws) b.insert(b.end(), {uint8_t(w), uint8_t(w >> 8)});
    return b;
}

uint16_t ct(int i) { return uint16_t(0x4000 + 3 * i); }

struct Conversion {
    int16_t from, to, count;
    Bytes source, expected;
};

const Conversion conversions[] = {
    {3, 1, 8, {1, 0, 3, 2, 5, 4, 7, 6}, {0xAA}},
    {3, 1, 10, {1, 1, 1, 1, 1, 1, 1, 1, 1, 0}, {0xFF, 0x80}},
    {2, 1, 4, {0x12, 0x34}, {0xA0}},
    {3, 2, 2, {0x12, 0x34}, {0x24}},
    {3, 2, 3, {0x12, 0x34, 0xFF}, {0x24, 0xF0}},
    {1, 2, 3, {0xA0}, {0x10, 0x10}},
    {1, 2, 8, {0xC5}, {0x11, 0x00, 0x01, 0x01}},
    {1, 3, 10, {0x81, 0x40}, {1, 0, 0, 0, 0, 0, 0, 1, 0, 1}},
    {2, 3, 3, {0xF1, 0x7A}, {15, 1, 7}},
    {1, 4, 2, {0x80}, words({ct(1), ct(0)})},
    {2, 4, 2, {0x3F}, words({ct(3), ct(15)})},
    {3, 4, 2, {200, 7}, words({ct(200), ct(7)})},
    {5, 4, 1, {255, 128, 7}, words({0x7E00})},
    {5, 4, 2, {7, 7, 7, 8, 16, 248}, words({0x0000, 0x045F})},
    {4, 5, 3, words({0x7FFF, 0x0421, 0x8421}), {255, 255, 255, 8, 8, 8, 8, 8, 8}},
    {4, 5, 3, words({0x7C00, 0x001F, 0x0210}), {255, 0, 0, 0, 0, 255, 0, 132, 132}},
    {1, 5, 2, {0x40}, {0, 0, 255, 1, 2, 254}},
    {2, 5, 2, {0x2F}, {2, 4, 253, 15, 30, 240}},
    {3, 5, 1, {255}, {255, 254, 0}},
    // Equal classes copy bytesPerLine bytes whatever the count.
    {3, 3, 1, {9, 8, 7, 6}, {9, 8, 7, 6}},
    {5, 5, 100, {9, 8, 7, 6}, {9, 8, 7, 6}},
};

TEST(Convert, LinesBetweenClasses)
{
    ConvertImage img;
    for (const Conversion& c : conversions) {
        SCOPED_TRACE(testing::Message() << c.from << " to " << c.to << ", " << c.count << " pixels");
        Bytes dest(c.expected.size() + 4, 0xCD);
        CONVERTIMAGE(c.source.data(), dest.data(), c.from, c.to, c.count, &img.rec);
        EXPECT_EQ(Bytes(dest.begin(), dest.begin() + long(c.expected.size())), c.expected);
        EXPECT_EQ(Bytes(dest.end() - 4, dest.end()), Bytes(4, 0xCD)) << "wrote past the line";
    }
}

TEST(Convert, TrueColourToPaletteClassesAndUnknownClassesLeaveTheDestination)
{
    ConvertImage img;
    const Bytes source(48, 0x5A);
    const std::pair<int16_t, int16_t> pairs[] = {{4, 1}, {4, 2}, {4, 3}, {5, 1}, {5, 2}, {5, 3},
                                                 {0, 3}, {3, 0}, {6, 5}, {1, 6}, {-1, 5}};
    for (auto [from, to] : pairs) {
        Bytes dest(48, 0xCD);
        CONVERTIMAGE(source.data(), dest.data(), from, to, 8, &img.rec);
        EXPECT_EQ(dest, Bytes(48, 0xCD)) << from << " to " << to;
    }
}

TEST(Convert, IndexToNibblePacksInPlace)
{
    ConvertImage img;
    Bytes buf = {1, 2, 3, 4, 5};
    CONVERTIMAGE(buf.data(), buf.data(), 3, 2, 5, &img.rec);
    EXPECT_EQ(Bytes(buf.begin(), buf.begin() + 3), (Bytes{0x12, 0x34, 0x50}));
}

TEST(Convert, EveryFifteenBitWordSurvivesExpansionAndPacking)
{
    ConvertImage img;
    constexpr int chunk = 4096;
    Bytes packed(2 * chunk), rgb(3 * chunk), back(2 * chunk);
    for (int base = 0; base < 0x8000; base += chunk) {
        for (int i = 0; i < chunk; ++i) putLE16(&packed[2 * size_t(i)], uint16_t(base + i));
        CONVERTIMAGE(packed.data(), rgb.data(), 4, 5, chunk, &img.rec);
        CONVERTIMAGE(rgb.data(), back.data(), 5, 4, chunk, &img.rec);
        ASSERT_EQ(back, packed) << "words from " << base;
    }
}

using GrayLine = ImageStoreTest;

struct GrayCase {
    int16_t form;
    Bytes rgb;  // the stored class-5 line
    Bytes expected;
};

Bytes grays(std::initializer_list<uint8_t> gs)
{
    Bytes b;
    for (uint8_t g : gs) b.insert(b.end(), {g, g, g});
    return b;
}

const GrayCase grayCases[] = {
    {1, grays({128, 127}), {0x80}},
    {1, grays({255, 0, 255, 0, 255, 0, 255, 0, 200}), {0xAA, 0x80}},
    {3, {255, 0, 0, 0, 255, 0, 0, 0, 255}, {76, 153, 25}},
    {2, grays({0x9C, 0x47, 0xFF}), {0x94, 0xF0}},
    {2, grays({0x12, 0x34}), {0x13}},
    {3, grays({0, 1, 254, 255}), {0, 1, 254, 255}},
    {0, {1, 2, 3, 4, 5, 6}, {1, 2, 3, 4, 5, 6}},
    {4, {1, 2, 3, 4, 5, 6}, {1, 2, 3, 4, 5, 6}},
};

TEST_F(GrayLine, FormsFromATrueColourLine)
{
    for (const GrayCase& c : grayCases) {
        const int16_t width = int16_t(c.rgb.size() / 3);
        SCOPED_TRACE(testing::Message() << "form " << c.form << ", " << width << " pixels");
        OwnedImage img(CLASS_RGB24, width, 2);
        ASSERT_EQ(CREATEIMAGE(&img.rec, file().c_str()), 1);
        ASSERT_EQ(STOREIMAGELINE(&img.rec, c.rgb.data(), 1, 5), 1);
        Bytes buf(c.rgb.size(), 0xCD);
        EXPECT_EQ(GETGRAYLINE(&img.rec, buf.data(), 1, c.form), 1);
        EXPECT_EQ(Bytes(buf.begin(), buf.begin() + long(c.expected.size())), c.expected);
        ASSERT_EQ(CLOSEIMAGE(&img.rec), 1);
    }
}

TEST_F(GrayLine, PaletteAndPackedLinesGoThroughTheirColours)
{
    OwnedImage idx(CLASS_INDEX, 3, 1, 3);
    constexpr uint8_t pal[9] = {255, 0, 0, 0, 255, 0, 0, 0, 255};
    std::memcpy(idx.palette, pal, sizeof pal);
    ASSERT_EQ(CREATEIMAGE(&idx.rec, file().c_str()), 1);
    const uint8_t line[3] = {2, 0, 1};
    ASSERT_EQ(STOREIMAGELINE(&idx.rec, line, 0, 3), 1);
    Bytes buf(9, 0xCD);
    EXPECT_EQ(GETGRAYLINE(&idx.rec, buf.data(), 0, 3), 1);
    EXPECT_EQ(Bytes(buf.begin(), buf.begin() + 3), (Bytes{25, 76, 153}));
    ASSERT_EQ(CLOSEIMAGE(&idx.rec), 1);

    OwnedImage packed(CLASS_RGB16, 2, 1);
    ASSERT_EQ(CREATEIMAGE(&packed.rec, file("packed").c_str()), 1);
    const Bytes pixels = words({0x7FFF, 0x0421});
    ASSERT_EQ(STOREIMAGELINE(&packed.rec, pixels.data(), 0, 4), 1);
    Bytes gray(6, 0xCD);
    EXPECT_EQ(GETGRAYLINE(&packed.rec, gray.data(), 0, 3), 1);
    EXPECT_EQ(Bytes(gray.begin(), gray.begin() + 2), (Bytes{255, 8}));
    ASSERT_EQ(CLOSEIMAGE(&packed.rec), 1);
}

struct LevelCase {
    int16_t pixelClass, paletteCount;
    std::vector<uint8_t> palette;  // entries beyond paletteCount are there to be ignored
    uint16_t level;
};

const LevelCase levelCases[] = {
    {1, 2, {0, 0, 0, 255, 255, 255}, LEVEL_BW},
    {1, 2, {0, 0, 0, 128, 128, 128}, LEVEL_GRAY},
    {3, 3, {10, 10, 10, 0, 0, 255, 20, 20, 20}, LEVEL_PALETTE},
    {2, 3, {0, 0, 255, 128, 128, 128, 255, 255, 255}, LEVEL_PALETTE},
    {3, 0, {0, 0, 255}, LEVEL_BW},
    {2, 1, {255, 255, 255, 1, 2, 3}, LEVEL_BW},
    {5, 0, {}, LEVEL_TRUE},
    {4, 2, {0, 0, 0, 255, 255, 255}, LEVEL_TRUE},
    {0, 2, {0, 0, 0, 255, 255, 255}, LEVEL_TRUE},
    {6, 0, {}, LEVEL_TRUE},
};

TEST(ColourLevel, FromClassAndPalette)
{
    for (const LevelCase& c : levelCases) {
        uint8_t palette[768] = {};
        std::copy(c.palette.begin(), c.palette.end(), palette);
        IMAGEREC rec = {};
        rec.pixelClass = c.pixelClass;
        rec.paletteCount = c.paletteCount;
        rec.palette = palette;
        rec.colorLevel = 99;
        EXPECT_EQ(SETCOLORLEVEL(&rec), 1);
        EXPECT_EQ(rec.colorLevel, c.level) << "class " << c.pixelClass << ", " << c.paletteCount << " entries";
    }
}

}  // namespace
}  // namespace vtltest
