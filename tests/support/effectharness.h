// Driving one effect through its exports as a host does, for an effect's
// own test executable (it links exactly one effect).
#pragma once
#include <algorithm>
#include <cstring>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "effects/common/fxexports.h"
#include "image/vtlimage.h"
#include "platform/platform.h"
#include "platform/testing.h"
#include "tests/support/filterharness.h"

namespace vtltest {

// A notification the host window received: sent to it ('S') or posted and
// taken from the queue ('P').
struct Note {
    char kind;
    UINT msg;
    WPARAM wParam;
    std::string text;  // FX_STATUS text
    bool operator==(const Note&) const = default;
};

inline std::ostream& operator<<(std::ostream& o, const Note& n)
{
    return o << n.kind << " " << n.msg << " " << n.wParam << " " << n.text;
}

// What the host window has received since the test began.
inline std::vector<Note> notes;

inline LRESULT effectHostProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == FX_STATUS) notes.push_back({'S', msg, wParam, reinterpret_cast<const char*>(lParam)});
    else if (msg >= WM_USER) notes.push_back({'S', msg, wParam, ""});
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

// The status texts among the notes, in order.
inline std::vector<std::string> statusTexts()
{
    std::vector<std::string> texts;
    for (const Note& n : notes)
        if (n.msg == FX_STATUS) texts.push_back(n.text);
    return texts;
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
        notes.clear();
        WNDCLASS wc{};
        wc.lpfnWndProc = effectHostProc;
        wc.lpszClassName = "Host";
        RegisterClass(&wc);
        host = CreateWindow("Host", "vtl", WS_CAPTION, 0, 0, 300, 200, 0, 0, 0, nullptr);
        std::memset(&settings, 0, sizeof settings);
        table.assign(FX_TABLE_BYTES, 0);
    }

    // Runs the effect over the work image file `source` into `dest`, with
    // the values when given; the status of the last call. Line buffers hold
    // 3 bytes a pixel of the wider of the source and `width`. Injected read
    // and write faults end with the run.
    int16_t runFile(const std::string& source, const std::string& dest, const FXVALUES* values = nullptr,
                    int16_t width = 0)
    {
        IMAGEREC src{};
        src.palette = srcPalette;
        src.colorTable16 = srcTable;
        if (!OPENIMAGE(&src, source.c_str())) return -101;
        size_t lineBytes = size_t(std::max<int>(src.width, width)) * 3 + 16;
        std::vector<uint8_t> b1(lineBytes), b2(lineBytes), conv(lineBytes);
        FXSETPARAMS(host, 0, &src, &settings, dest.c_str());
        if (values) FXSETVALUES(values);
        FXSETBUFS(b1.data(), b2.data(), conv.data(), table.data(), dataDir.c_str());
        if (beforeStart) beforeStart();
        int16_t r = FXSTART();
        if (r == 1 && afterStart) afterStart();
        for (int steps = 0; r == 1 && steps < 10000; ++steps) r = FXNEXT();
        vtlFailReadsAfter(-1);
        vtlFailWritesAfter(-1);
        CLOSEIMAGE(&src);
        return r;
    }

    // The same over `source` written to s.vtw, into `to` (dest() when empty).
    int16_t run(const WorkImage& source, const FXVALUES& values, int16_t width = 0, const std::string& to = "")
    {
        if (!writeWorkImage(dir.path("s.vtw"), source)) return -100;
        return runFile(dir.path("s.vtw"), to.empty() ? dest() : to, &values, width);
    }

    std::string dest() const { return dir.path("d.vtw"); }

    WorkImage result()
    {
        WorkImage w;
        EXPECT_TRUE(readWorkImage(dest(), w));
        return w;
    }

    // The posted notifications, taken from the queue into the notes.
    void takePosted()
    {
        MSG m;
        while (PeekMessage(&m, 0, 0, 0, PM_REMOVE)) notes.push_back({'P', m.message, m.wParam, ""});
    }

    HWND host = 0;
    FXSETTINGS settings;
    std::function<void()> beforeStart, afterStart;  // checks and faults around the start
    std::vector<uint8_t> table;
    std::string dataDir = builtDataDir();
    uint8_t srcPalette[768];
    uint16_t srcTable[256];
    TempDir dir;
};

// An image of the class whose neighbouring pixels differ where the class
// allows, so that a wrong column or line shows. Its palette holds no white;
// bits past the last pixel are 0, as the image store writes them.
inline WorkImage sampleImage(int16_t cls, int16_t width, int16_t height)
{
    WorkImage w;
    w.width = width;
    w.height = height;
    w.pixelClass = cls;
    w.paletteCount = cls == 1 ? 2 : cls == 2 ? 16 : cls == 3 ? 256 : 0;
    for (int i = 0; i < 768; ++i) w.palette[size_t(i)] = uint8_t(i * 7 % 250);
    for (int y = 0; y < height; ++y) {
        Bytes line(size_t(bytesForClass(cls, width)));
        for (size_t i = 0; i < line.size(); ++i) line[i] = uint8_t(i * 37 + y * 101 + 3);
        if (cls == 4)
            for (size_t i = 1; i < line.size(); i += 2) line[i] &= 0x7F;
        int used = int(width) * (cls == 1 ? 1 : cls == 2 ? 4 : 8) % 8;
        if (cls <= 2 && used) line.back() &= uint8_t(0xFF << (8 - used));
        w.lines.push_back(line);
    }
    return w;
}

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
