// The brightness and contrast curves and the adjustment of one color.
#include "effects/bcc/bcc.h"

namespace {

// A curve through (0, 0), (knee, level) and (top, top): two straight
// pieces, the second 0 when the knee lies at the top.
void twoPieces(uint8_t* curve, int32_t level, int32_t knee, int32_t top)
{
    for (int32_t i = 0; i < knee; ++i) curve[i] = uint8_t(level * i / knee);
    for (int32_t i = knee; i <= top; ++i)
        curve[i] = knee >= top ? 0 : uint8_t((i - knee) * (top - level) / (top - knee) + level);
}

void moreColor(int32_t* v, int16_t s)
{
    int32_t m = v[0] < v[1] ? v[0] : v[1];
    if (v[2] < m) m = v[2];
    if ((v[0] == v[1] && v[1] == v[2]) || m == 0) return;
    int32_t d[3] = {v[0] - m, v[1] - m, v[2] - m};
    int32_t t = d[0] + d[1] + d[2];
    int32_t lowest = m * (100 - s) / 100;
    int32_t e = 3 * (m - lowest);
    for (int k = 0; k < 3; ++k) {
        v[k] = lowest + d[k] + e * d[k] / t;
        // Too bright: spread the gain over a larger total and compute what
        // is done so far again, once, without testing it again.
        if (v[k] > 255) {
            t = v[k] * t / 255;
            for (int j = 0; j <= k; ++j) v[j] = lowest + d[j] + e * d[j] / t;
        }
    }
    for (int k = 0; k < 3; ++k)
        if (v[k] > 255) v[k] = 255;
}

void lessColor(int32_t* v, int16_t s)
{
    int32_t k = -s;
    int32_t gray = (3 * v[0] + 6 * v[1] + v[2]) / 10;
    for (int c = 0; c < 3; ++c) v[c] = (v[c] * (100 - k) + gray * k) / 100;
}

}  // namespace

int16_t limitLevel(int32_t value)
{
    return int16_t(value < -LEVEL_LIMIT ? -LEVEL_LIMIT : value > LEVEL_LIMIT ? LEVEL_LIMIT : value);
}

void MAKEBRIGHTNESS(int16_t brightness, uint8_t* curve)
{
    int32_t a = (int32_t(limitLevel(brightness)) + 100) * 255 / 200;
    twoPieces(curve, a, 255 - a, 255);
}

void MAKECONTRAST(int16_t contrast, uint8_t* curve)
{
    int32_t a = (100 - int32_t(limitLevel(contrast))) * 127 / 200;
    twoPieces(curve, a, 127 - a, 127);
    for (int i = 0; i < 128; ++i) curve[128 + i] = uint8_t(255 - curve[127 - i]);
}

void ADJUSTTRIPLE(uint8_t* rgb, const BCCSTATE& state)
{
    int32_t v[3];
    for (int c = 0; c < 3; ++c) v[c] = state.contrastCurve[state.brightnessCurve[rgb[c]]];
    int16_t s = limitLevel(state.colorContent);
    if (s > 0) moreColor(v, s);
    else if (s < 0) lessColor(v, s);
    for (int c = 0; c < 3; ++c) rgb[c] = uint8_t(v[c]);
}
