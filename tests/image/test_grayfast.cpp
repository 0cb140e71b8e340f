// Gray lines of palette images are made from the palette's gray levels; they
// must match weighing the same line taken as RGB, pixel by pixel.
#include "tests/image/imagetest.h"

namespace vtltest {
namespace {

using PaletteGray = ImageStoreTest;

// The gray form of an RGB line the plain way: weigh, then pack.
Bytes weighed(const Bytes& rgb, int width, int16_t form)
{
    Bytes out(3 * size_t(width), 0);
    for (int j = 0; j < width; ++j) {
        int g = (3 * rgb[3 * j] + 6 * rgb[3 * j + 1] + rgb[3 * j + 2]) / 10;
        if (form == 1 && g >= 128) out[j >> 3] |= uint8_t(0x80 >> (j & 7));
        if (form == 2) out[j >> 1] |= uint8_t(j & 1 ? g >> 4 : g & 0xF0);
        if (form == 3) out[j] = uint8_t(g);
    }
    return out;
}

size_t formBytes(int16_t form, int width) { return form == 1 ? (width + 7) / 8 : form == 2 ? (width + 1) / 2 : width; }

TEST_F(PaletteGray, EveryClassFormAndWidthMatchesTheRgbRoute)
{
    // Palettes around the thresholds, including two-entry ones that keep,
    // flip, blacken and whiten a bilevel line.
    const Bytes twoEntry[] = {{0, 0, 0, 255, 255, 255}, {255, 255, 255, 0, 0, 0}, {0, 0, 0, 10, 10, 10},
                              {200, 128, 100, 128, 128, 128}};
    uint32_t seed = 12345;
    auto next = [&] { return seed = seed * 1103515245u + 12345u, uint8_t(seed >> 16); };
    for (int16_t cls = 1; cls <= 3; ++cls) {
        for (int p = 0; p < (cls == 1 ? 4 : 2); ++p) {
            for (int16_t width : {1, 7, 8, 9, 15, 16, 33, 300}) {
                OwnedImage img(cls, width, 1, 256);
                for (int i = 0; i < 768; ++i) img.palette[i] = next();
                if (cls == 1) std::memcpy(img.palette, twoEntry[p].data(), 6);
                ASSERT_EQ(CREATEIMAGE(&img.rec, file().c_str()), 1);
                Bytes line(size_t(img.rec.bytesPerLine));
                for (uint8_t& b : line) b = next();
                ASSERT_EQ(STOREIMAGELINE(&img.rec, line.data(), 0, cls), 1);
                Bytes rgb(3 * size_t(width));
                ASSERT_EQ(GETIMAGELINE(&img.rec, rgb.data(), 0, CLASS_RGB24), 1);
                for (int16_t form = 1; form <= 3; ++form) {
                    SCOPED_TRACE(testing::Message() << "class " << cls << ", palette " << p << ", width " << width
                                                    << ", form " << form);
                    Bytes buf(3 * size_t(width) + 8, 0xCD);
                    ASSERT_EQ(GETGRAYLINE(&img.rec, buf.data(), 0, form), 1);
                    size_t n = formBytes(form, width);
                    Bytes want = weighed(rgb, width, form);
                    EXPECT_EQ(Bytes(buf.begin(), buf.begin() + long(n)), Bytes(want.begin(), want.begin() + long(n)));
                }
                ASSERT_EQ(CLOSEIMAGE(&img.rec), 1);
            }
        }
    }
}

}  // namespace
}  // namespace vtltest
