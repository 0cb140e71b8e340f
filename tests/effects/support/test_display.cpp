#include <gtest/gtest.h>

#include <cstring>

#include "effects/support/vtleffct.h"
#include "platform/platform.h"
#include "platform/testing.h"

namespace {

TEST(Display, VideoParams)
{
    struct Case {
        int16_t bits, planes;
        uint8_t r, g, b;
        uint32_t result;
        VIDEOPARAMS layout;
    };
    const Case cases[] = {
        {24, 1, 2, 1, 0, 24u | 1u << 16, {2, 1, 0, 3, 3}},  // blue first
        {24, 1, 0, 1, 2, 24u | 1u << 16, {0, 1, 2, 3, 3}},  // red first
        {32, 1, 2, 1, 0, 32u | 1u << 16, {2, 1, 0, 3, 4}},
        {32, 1, 1, 2, 3, 32u | 1u << 16, {1, 2, 3, 0, 4}},
        {8, 1, 2, 1, 0, 8u | 1u << 16, {9, 9, 9, 9, 9}},    // untouched
        {1, 4, 2, 1, 0, 4u | 4u << 16, {9, 9, 9, 9, 9}},
    };
    for (const auto& c : cases) {
        vtlPlatformReset();
        DisplayConfig d;
        d.bitsPerPixel = c.bits;
        d.planes = c.planes;
        d.redByte = c.r;
        d.greenByte = c.g;
        d.blueByte = c.b;
        vtlSetDisplay(d);
        // The probe puts back the two screen pixels it used.
        HDC screen = GetDC(0);
        SetPixel(screen, 0, 0, RGB(200, 10, 10));
        SetPixel(screen, 1, 0, RGB(10, 200, 10));
        COLORREF keep0 = GetPixel(screen, 0, 0), keep1 = GetPixel(screen, 1, 0);
        VIDEOPARAMS v{9, 9, 9, 9, 9};
        EXPECT_EQ(GETVIDEOPARAMS(&v), c.result) << c.bits;
        EXPECT_EQ(v.redByte, c.layout.redByte) << c.bits;
        EXPECT_EQ(v.greenByte, c.layout.greenByte) << c.bits;
        EXPECT_EQ(v.blueByte, c.layout.blueByte) << c.bits;
        EXPECT_EQ(v.unusedByte, c.layout.unusedByte) << c.bits;
        EXPECT_EQ(v.bytesPerPixel, c.layout.bytesPerPixel) << c.bits;
        EXPECT_EQ(GetPixel(screen, 0, 0), keep0);
        EXPECT_EQ(GetPixel(screen, 1, 0), keep1);
        ReleaseDC(0, screen);
        EXPECT_EQ(vtlGdiObjectCount(), 0);
    }
}

TEST(Display, SystemPalette)
{
    vtlPlatformReset();
    uint8_t rgb[768];
    for (int i = 0; i < 768; ++i) rgb[i] = uint8_t(i * 7);
    vtlSetSystemPalette(rgb);
    uint8_t out[768] = {};
    EXPECT_EQ(FETCHSYSPAL(out, 0), 1);
    EXPECT_EQ(0, std::memcmp(out, rgb, 768));
}

class Centering : public ::testing::Test {
protected:
    void SetUp() override
    {
        vtlPlatformReset();
        DisplayConfig d;
        d.width = 800;
        d.height = 600;
        vtlSetDisplay(d);
        WNDCLASS wc{};
        wc.lpfnWndProc = DefWindowProc;
        wc.lpszClassName = "Frame";
        RegisterClass(&wc);
        // Client area at screen (101, 119), 398 x 280.
        parent = CreateWindow("Frame", "Host", WS_CAPTION, 100, 100, 400, 300, 0, 0, 0, nullptr);
    }
    HWND parent = 0;
};

TEST_F(Centering, InParentWhenItFits)
{
    HWND dlg = CreateWindow("Frame", "Dialog", WS_POPUP, 0, 0, 200, 100, parent, 0, 0, nullptr);
    RECT client;
    GetClientRect(parent, &client);
    ASSERT_EQ(client.right, 398);
    ASSERT_EQ(client.bottom, 280);
    EXPECT_TRUE(CENTERWINDOWINPARENT(dlg, 1));
    RECT r;
    GetWindowRect(dlg, &r);
    EXPECT_EQ(r.left, (398 - 200) / 2 + 101);
    EXPECT_EQ(r.top, (280 - 100) / 2 + 119);
    EXPECT_EQ(r.right - r.left, 200);
}

TEST_F(Centering, OnScreenWhenTooLarge)
{
    for (int16_t flag : {0, 1}) {
        HWND dlg = CreateWindow("Frame", "Dialog", WS_POPUP, 0, 0, 398, 100, parent, 0, 0, nullptr);
        EXPECT_TRUE(CENTERWINDOWINPARENT(dlg, flag));
        RECT r;
        GetWindowRect(dlg, &r);
        EXPECT_EQ(r.left, (800 - 398) / 2);
        EXPECT_EQ(r.top, (600 - 100 - (flag ? 32 : 0)) / 2);
        EXPECT_EQ(r.bottom - r.top, 100);
    }
}

}  // namespace
