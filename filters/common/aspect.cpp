// Pixel aspect ratios of the screen resolutions whose aspect is known.
#include "filters/common/framework.h"

namespace {

struct ScreenAspect {
    int16_t width, height, xAspect, yAspect;
};

constexpr ScreenAspect screenAspects[] = {
    {320, 200, 6, 5},   {320, 400, 3, 5},   {360, 400, 3, 5},   {512, 400, 24, 25}, {512, 482, 24, 25},
    {576, 720, 1, 1},   {640, 200, 12, 5},  {640, 350, 48, 35}, {640, 400, 6, 5},   {640, 480, 1, 1},
    {720, 400, 6, 5},   {720, 540, 1, 1},   {752, 410, 11, 8},  {800, 480, 5, 4},   {800, 600, 1, 1},
    {1024, 768, 1, 1},  {1056, 344, 2, 1},  {1056, 350, 2, 1},  {1056, 392, 2, 1},
};

}  // namespace

bool SCREENASPECT(int16_t width, int16_t height, int16_t* xAspect, int16_t* yAspect)
{
    for (const auto& a : screenAspects) {
        if (a.width == width && a.height == height) {
            *xAspect = a.xAspect;
            *yAspect = a.yAspect;
            return true;
        }
    }
    return false;
}

bool GUESSASPECT(IMAGEREC* image, int16_t width, int16_t height)
{
    int16_t x, y;
    if (SCREENASPECT(width, height, &x, &y)) {
        image->xAspect = x;
        image->yAspect = y;
        return true;
    }
    if (SCREENASPECT(height, width, &x, &y)) {
        image->xAspect = y;
        image->yAspect = x;
        return true;
    }
    image->xAspect = 1;
    image->yAspect = 1;
    return false;
}

uint32_t GCD(uint32_t a, uint32_t b)
{
    while (b != 0) {
        uint32_t t = a % b;
        a = b;
        b = t;
    }
    return a;
}
