// Lengths across and down in the image's pixel aspect, rounded half up.
#include "filters/common/framework.h"

namespace {

uint16_t scaleRounded(uint16_t v, int16_t num, int16_t den)
{
    // A ratio with a zero or negative term carries no aspect: keep the length.
    if (num <= 0 || den <= 0) return v;
    uint32_t r = (2u * v * uint32_t(num) / uint32_t(den) + 1) / 2;
    return uint16_t(r);
}

}  // namespace

uint16_t VERTFROMHORZ(const IMAGEREC* image, uint16_t v)
{
    return scaleRounded(v, image->yAspect, image->xAspect);
}

uint16_t HORZFROMVERT(const IMAGEREC* image, uint16_t v)
{
    return scaleRounded(v, image->xAspect, image->yAspect);
}
