// The EPS header: the comment lines a reader of EPS files looks for, then
// the procedure that pulls the hex data into the image operator.
#include <cstdio>
#include <cstring>

#include "filters/common/framework.h"
#include "filters/eps/eps.h"
#include "filters/eps/epsformat.h"

namespace eps {

namespace {

bool writeText(const char* text)
{
    return writeBytes(text, uint32_t(std::strlen(text))) && NEWLINE();
}

template <typename... Args>
bool writeFormatted(const char* format, Args... args)
{
    char text[128];
    std::snprintf(text, sizeof text, format, args...);
    return writeText(text);
}

// The output name without its folders. A control character would end the
// comment line and let the name inject PostScript, so each becomes '_'.
bool writeTitle()
{
    const char* name = fs.outputName;
    for (const char* p = fs.outputName; *p; ++p)
        if (*p == '\\' || *p == ':' || *p == '/') name = p + 1;
    if (!writeBytes("%%Title: ", 9)) return false;
    for (const char* p = name; *p; ++p) {
        const uint8_t c = uint8_t(*p) < 32 ? uint8_t('_') : uint8_t(*p);
        if (!writeByte(c)) return false;
    }
    return NEWLINE();
}

// Points at the image's resolution, the height corrected for its aspect. A
// zero or negative term from a damaged work image file counts as 1.
int32_t pointsWide(const IMAGEREC& im)
{
    const int32_t dpi = im.rhValue2 ? im.rhValue2 : 1;
    return 72 * int32_t(im.width) / dpi;
}

int32_t pointsHigh(const IMAGEREC& im)
{
    const int64_t below = int64_t(im.yAspect > 0 ? im.yAspect : 1) * (im.rhValue1 ? im.rhValue1 : 1);
    const int16_t xAspect = im.xAspect > 0 ? im.xAspect : 1;
    return int32_t(int64_t(72) * im.height * xAspect / below);
}

}  // namespace

bool NEWLINE()
{
    return writeBytes("\r\n", 2);
}

bool EPSLAYOUT(int16_t saveType, int16_t pixelClass, int32_t width, LAYOUT& out)
{
    if (pixelClass < CLASS_MONO || pixelClass > CLASS_RGB24) return false;
    if (saveType == EPS_COLOR) {
        out = {CLASS_RGB24, 3u * uint32_t(width), 8};
        return true;
    }
    if (saveType != EPS_GRAY) return false;
    if (pixelClass == CLASS_MONO) out = {1, uint32_t(width + 7) / 8, 1};
    else if (pixelClass == CLASS_NIBBLE) out = {2, uint32_t(width + 1) / 2, 4};
    else out = {3, uint32_t(width), 8};
    return true;
}

bool WRITEEPSHEADER(const LAYOUT& layout)
{
    const IMAGEREC& im = fs.filterImage;
    const int32_t w = pointsWide(im), h = pointsHigh(im);
    fs.writeCount = 0;
    const bool color = layout.readClass == CLASS_RGB24;
    return writeText("%!PS-Adobe-2.0 EPSF-1.2") && writeFormatted("%%%%BoundingBox: %d %d %d %d", 0, 0, w, h) &&
           writeTitle() && writeText("%%Creator: Vantrel(R) Plus") && writeText("%%EndComments") &&
           writeFormatted("/vtxstr %u string def", unsigned(layout.bytesPerLine)) &&
           writeFormatted("%d %d scale", w, h) &&
           writeFormatted("%d %d %d", int(im.width), int(im.height), int(layout.bitsPerSample)) &&
           writeFormatted("[ %d %d %d -%d %d %d ]", int(im.width), 0, 0, int(im.height), 0, int(im.height)) &&
           (color ? writeText("{ currentfile vtxstr readhexstring pop } false 3 colorimage")
                  : writeText("{ currentfile vtxstr readhexstring pop } image")) &&
           WRITEFLUSH();
}

}  // namespace eps
