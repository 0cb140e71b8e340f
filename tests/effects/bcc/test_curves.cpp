#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "effects/bcc/bcc.h"

namespace {

using Triple = std::array<uint8_t, 3>;

BCCSTATE stateFor(int16_t b, int16_t c, int16_t s)
{
    BCCSTATE st{};
    st.brightness = b;
    st.contrast = c;
    st.colorContent = s;
    MAKEBRIGHTNESS(b, st.brightnessCurve);
    MAKECONTRAST(c, st.contrastCurve);
    return st;
}

Triple adjusted(Triple t, int16_t b, int16_t c, int16_t s)
{
    BCCSTATE st = stateFor(b, c, s);
    ADJUSTTRIPLE(t.data(), st);
    return t;
}

TEST(Curves, EndsAndShapes)
{
    uint8_t br[256], ct[256];
    for (int v = -100; v <= 100; ++v) {
        MAKEBRIGHTNESS(int16_t(v), br);
        MAKECONTRAST(int16_t(v), ct);
        for (int i = 1; i < 256; ++i) {
            ASSERT_LE(br[i - 1], br[i]) << "brightness " << v << " at " << i;
            ASSERT_LE(ct[i - 1], ct[i]) << "contrast " << v << " at " << i;
        }
        if (v > -100) {
            EXPECT_EQ(br[255], 255) << v;
        }
        // Contrast pivots about the middle: a value and its mirror add to 255.
        for (int i = 0; i < 256; ++i) ASSERT_EQ(ct[i] + ct[255 - i], 255) << v;
    }
    MAKEBRIGHTNESS(0, br);
    EXPECT_EQ(br[0], 0);
    EXPECT_EQ(br[128], 127);
    EXPECT_EQ(br[129], 128);
    MAKEBRIGHTNESS(100, br);
    EXPECT_EQ(std::vector<uint8_t>(br, br + 256), std::vector<uint8_t>(256, 255));
    MAKEBRIGHTNESS(-100, br);
    EXPECT_EQ(std::vector<uint8_t>(br, br + 256), std::vector<uint8_t>(256, 0));
    MAKECONTRAST(-100, ct);
    for (int i = 0; i < 256; ++i) ASSERT_EQ(ct[i], i < 128 ? 127 : 128) << i;
    MAKECONTRAST(100, ct);
    for (int i = 0; i < 256; ++i) ASSERT_EQ(ct[i], i < 128 ? 0 : 255) << i;
}

TEST(Curves, BrightnessAndContrastOnComponents)
{
    for (int v = 0; v < 256; ++v) {
        uint8_t c = uint8_t(v);
        EXPECT_EQ(adjusted({c, c, c}, 100, 0, 0), (Triple{255, 255, 255})) << v;
        EXPECT_EQ(adjusted({c, c, c}, -100, 0, 0), (Triple{0, 0, 0})) << v;
        // The brightness curve for 0 takes 128 to 127.
        uint8_t hard = v <= 128 ? 0 : 255;
        EXPECT_EQ(adjusted({c, 0, 255}, 0, 100, 0), (Triple{hard, 0, 255})) << v;
    }
    // Nearly the identity: these components come through unchanged.
    EXPECT_EQ(adjusted({0, 200, 255}, 0, 0, 1), (Triple{0, 200, 255}));
}

TEST(Curves, ColorContent)
{
    struct Case {
        Triple in;
        int16_t s;
        Triple out;
    };
    // B = C = 0 throughout: components from 130 to 255 pass the curves as
    // they are, so only the color content acts on them.
    const Case cases[] = {
        {{255, 200, 200}, 100, {255, 0, 0}},
        {{255, 0, 0}, -100, {76, 76, 76}},
        {{200, 255, 0}, -50, {206, 234, 106}},
        // Gray and a zero component stay.
        {{200, 200, 200}, 100, {200, 200, 200}},
        {{255, 200, 0}, 60, {255, 200, 0}},
        // m 140, m' 70, E 210, T 15: 70 + d + 210 d / 15.
        {{140, 150, 145}, 50, {70, 220, 145}},
        // Red at 295 makes T 57 instead of 50: blue 124, not 130.
        {{190, 150, 160}, 50, {255, 75, 124}},
        // Red rises past 255: T grows from 6 to 7 and green follows the
        // new T (66, where the first T would give 79).
        {{134, 131, 130}, 100, {255, 66, 0}},
        // Red at 256 leaves T at 45; green at 268 makes it 47, and red is
        // computed again: 22 + 480 * 22 / 47 = 246.
        {{182, 183, 160}, 100, {246, 255, 0}},
        {{195, 141, 200}, 100, {239, 0, 255}},
    };
    for (const Case& k : cases)
        EXPECT_EQ(adjusted(k.in, 0, 0, k.s), k.out)
            << int(k.in[0]) << "," << int(k.in[1]) << "," << int(k.in[2]) << " S " << k.s;
}

TEST(Curves, ValuesBeyondTheScaleActAsItsEnds)
{
    const Triple t{10, 130, 250};
    const int16_t far[] = {101, 1000, 32767};
    for (int16_t v : far) {
        EXPECT_EQ(adjusted(t, v, 0, 0), adjusted(t, 100, 0, 0)) << v;
        EXPECT_EQ(adjusted(t, int16_t(-v), 0, 0), adjusted(t, -100, 0, 0)) << v;
        EXPECT_EQ(adjusted(t, 0, v, 0), adjusted(t, 0, 100, 0)) << v;
        EXPECT_EQ(adjusted(t, 0, int16_t(-v), 0), adjusted(t, 0, -100, 0)) << v;
        EXPECT_EQ(adjusted(t, 0, 0, v), adjusted(t, 0, 0, 100)) << v;
        EXPECT_EQ(adjusted(t, 0, 0, int16_t(-v)), adjusted(t, 0, 0, -100)) << v;
    }
    EXPECT_EQ(adjusted(t, -32768, -32768, -32768), adjusted(t, -100, -100, -100));
}

}  // namespace
