// Driving one effect through its exports as a host does, for the tests of
// color reduction and centering (each executable links one effect).
#pragma once
#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "effects/common/fxexports.h"
#include "image/vtlimage.h"
#include "platform/platform.h"
#include "platform/testing.h"
#include "tests/support/filterharness.h"

namespace vtltest {

inline std::vector<std::string> statusTexts;

inline LRESULT effectHostProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == FX_STATUS) statusTexts.push_back(reinterpret_cast<const char*>(lParam));
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

// The folder the build writes the dither tables into.
inline std::string builtDataDir()
{
    return binDir() + "/../data/";
}

class EffectTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        vtlPlatformReset();
        GCLOSEALL();
        vtlRecordMessages(true);
        statusTexts.clear();
        WNDCLASS wc{};
        wc.lpfnWndProc = effectHostProc;
        wc.lpszClassName = "Host";
        RegisterClass(&wc);
        host = CreateWindow("Host", "vtl", WS_CAPTION, 0, 0, 300, 200, 0, 0, 0, nullptr);
        std::memset(&settings, 0, sizeof settings);
        table.assign(FX_TABLE_BYTES, 0);
    }

    // Runs the effect over `source` into dest.vtw with the given values; the
    // status of the last call. Line buffers hold 3 bytes a pixel of `width`.
    int16_t run(const WorkImage& source, const FXVALUES& values, int16_t width = 0)
    {
        if (!writeWorkImage(dir.path("s.vtw"), source)) return -100;
        IMAGEREC src{};
        src.palette = srcPalette;
        src.colorTable16 = srcTable;
        if (!OPENIMAGE(&src, dir.path("s.vtw").c_str())) return -101;
        size_t lineBytes = size_t(std::max<int>(src.width, width)) * 3 + 16;
        std::vector<uint8_t> b1(lineBytes), b2(lineBytes), conv(lineBytes);
        FXSETPARAMS(host, 0, &src, &settings, dest().c_str());
        FXSETVALUES(&values);
        FXSETBUFS(b1.data(), b2.data(), conv.data(), table.data(), dataDir.c_str());
        if (beforeStart) beforeStart();
        int16_t r = FXSTART();
        for (int steps = 0; r == 1 && steps < 10000; ++steps) r = FXNEXT();
        CLOSEIMAGE(&src);
        return r;
    }

    std::string dest() const { return dir.path("d.vtw"); }

    WorkImage result()
    {
        WorkImage w;
        EXPECT_TRUE(readWorkImage(dest(), w));
        return w;
    }

    HWND host = 0;
    FXSETTINGS settings;
    std::function<void()> beforeStart;  // fault injection, once the source is open
    std::vector<uint8_t> table;
    std::string dataDir = builtDataDir();
    uint8_t srcPalette[768];
    uint16_t srcTable[256];
    TempDir dir;
};

// A class-5 image from RGB triples, row by row.
inline WorkImage rgbImage(int16_t width, int16_t height, const std::vector<uint8_t>& pixels)
{
    WorkImage w;
    w.width = width;
    w.height = height;
    w.pixelClass = 5;
    for (int y = 0; y < height; ++y)
        w.lines.push_back(Bytes(pixels.begin() + 3 * width * y, pixels.begin() + 3 * width * (y + 1)));
    return w;
}

inline WorkImage flatRgb(int16_t width, int16_t height, uint8_t r, uint8_t g, uint8_t b)
{
    std::vector<uint8_t> px;
    for (int i = 0; i < width * height; ++i) px.insert(px.end(), {r, g, b});
    return rgbImage(width, height, px);
}

}  // namespace vtltest
