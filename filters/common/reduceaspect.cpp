// An aspect ratio with both terms at most a limit, close to the given one.
#include "filters/common/framework.h"

namespace {

uint32_t distance(uint32_t a, uint32_t b)
{
    return a > b ? a - b : b - a;
}

}  // namespace

void REDUCEASPECT(uint16_t x, uint16_t y, int16_t limit, uint16_t* xOut, uint16_t* yOut)
{
    // A ratio with a zero term has no meaning; square pixels are the answer.
    if (x == 0 || y == 0) {
        *xOut = 1;
        *yOut = 1;
        return;
    }
    uint32_t lim = limit > 0 ? uint32_t(limit) : 0;
    uint32_t r = (2000u * x / y + 1) / 2;
    uint32_t g = GCD(x, y);
    uint32_t xr = x / g, yr = y / g;
    uint32_t best = 999999;
    if (xr >= yr && xr > lim && r > 0) {
        for (uint32_t i = 1; i <= lim; ++i) {
            uint32_t t = (2000u * i / r + 1) / 2;
            if (t == 0) continue;
            uint32_t err = distance(r, (2000u * i / t + 1) / 2);
            if (err < best) {
                best = err;
                xr = i;
                yr = t;
            }
        }
    }
    if (yr >= xr && yr > lim) {
        for (uint32_t i = 1; i <= lim; ++i) {
            uint32_t t = (2u * r * i / 1000 + 1) / 2;
            if (t == 0) continue;
            uint32_t err = distance(r, (2000u * t / i + 1) / 2);
            if (err < best) {
                best = err;
                xr = t;
                yr = i;
            }
        }
    }
    *xOut = uint16_t(xr);
    *yOut = uint16_t(yr);
}
