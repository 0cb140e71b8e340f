// The screen and aspect numbers of the header: the pixel aspect is stored as
// the screen it was seen on and that screen's shape.
#include "filters/vtg/vtgformat.h"

namespace vtg {

namespace {

struct Screen {
    uint16_t width, height, across, down;
};

struct ScreenRow {
    int32_t ratioAbove, ratioBelow;  // 1000 x xAspect / yAspect, exclusive
    Screen screens[3];
    int count;
};

constexpr ScreenRow screenRows[] = {
    {950, 1050, {{640, 480, 4, 3}, {800, 600, 4, 3}, {1024, 768, 4, 3}}, 3},
    {1150, 1250, {{320, 200, 4, 3}, {640, 400, 4, 3}}, 2},
    {1320, 1420, {{640, 350, 4, 3}, {720, 348, 3, 2}}, 2},
    {2300, 2500, {{640, 200, 4, 3}}, 1},
};

}  // namespace

ScreenNumbers SCREENNUMBERS(int16_t width, int16_t height, uint16_t xAspect, uint16_t yAspect)
{
    // A screen of no height would be read back as a division by zero.
    uint32_t startHeight = 3 * uint32_t(width) / 4;
    ScreenNumbers n{uint32_t(width), startHeight ? startHeight : 1, 4u * yAspect, 3u * xAspect};
    int32_t r = yAspect ? int32_t(1000 * uint32_t(xAspect) / yAspect) : 0;
    for (const auto& row : screenRows) {
        if (r <= row.ratioAbove || r >= row.ratioBelow) continue;
        for (int i = 0; i < row.count; ++i) {
            const Screen& s = row.screens[i];
            if (width <= s.width && height <= s.height) return {s.width, s.height, s.across, s.down};
        }
        break;
    }
    return n;
}

void ASPECTFROMNUMBERS(const ScreenNumbers& n, bool turned, int16_t* xAspect, int16_t* yAspect)
{
    *xAspect = *yAspect = 1;
    int64_t e = turned ? n.across : n.down;
    int64_t f = turned ? n.down : n.across;
    int64_t g = turned ? n.screenHeight : n.screenWidth;
    int64_t h = turned ? n.screenWidth : n.screenHeight;
    if (e == 0 || f == 0 || h == 0) return;
    int64_t x = ((e * 2000) / f * g / h + 1) / 2;
    // Numbers that give no ratio a record can hold count as square pixels.
    if (x <= 0 || x > 32767 || x == 1000) return;
    *xAspect = int16_t(x);
    *yAspect = 1000;
}

}  // namespace vtg
