// Loading a CUT file: the size from its header, the palette from the PAL
// file beside it, then one coded line per step.
#include <cstring>

#include "filters/common/framework.h"
#include "filters/cut/cut.h"
#include "filters/cut/cutformat.h"
#include "image/endian.h"

using namespace cut;

namespace {

// Decodes one line into line (width bytes, cleared); the count of code
// bytes before the line's closing 0, or -1 when the data ends first. A 0
// code ends the line early; the pixels after it stay 0.
int32_t UNPACKCUTLINE(uint8_t* line, int32_t width)
{
    int32_t at = 0, codes = 0;
    uint8_t code, v;
    for (;;) {
        if (!readByte(code)) return -1;
        if (code == 0) return codes;
        if (at >= width) return -1;
        ++codes;
        if (code & 0x80) {
            if (!readByte(v)) return -1;
            ++codes;
            int32_t n = code & 0x7F;
            if (n > width - at) n = width - at;
            std::memset(line + at, v, size_t(n));
            at += n;
        } else {
            for (uint8_t k = 0; k < code; ++k, ++codes) {
                if (!readByte(v)) return -1;
                if (at < width) line[at++] = v;
            }
        }
    }
}

}  // namespace

int16_t CHECKHEADER()
{
    uint8_t* block = BLOCKALLOC(PAL_BLOCK);
    if (!block) return SETSTATUS(ST_NOWRITE);
    if (fs.readValid < HEADER_BYTES) return SETSTATUS(ST_BADFORMAT);
    IMAGEREC& im = fs.filterImage;
    const uint16_t width = getLE16(fs.readBuffer), height = getLE16(fs.readBuffer + 2);
    if (width == 0 || height == 0 || width > 32767 || height > 32767) return SETSTATUS(ST_BADFORMAT);
    im.width = int16_t(width);
    im.height = int16_t(height);
    GUESSASPECT(&im, im.width, im.height);
    if (int16_t st = READCUTPALETTE(fs.inputName, block)) return SETSTATUS(st);
    return 1;
}

int16_t BEGINLOAD()
{
    const uint32_t width = uint32_t(fs.filterImage.width);
    uint32_t size = width + width / 4;
    if (size < DEFAULT_BUFFER_SIZE) size = DEFAULT_BUFFER_SIZE;
    if (size > 0xFFF0) size = 0xFFF0;
    if (!SETREADBUFFER(uint16_t(size))) return SETSTATUS(ST_NOMEMORY);
    if (!READAT(HEADER_BYTES)) return SETSTATUS(ST_BADFORMAT);
    return 1;
}

// A line must end exactly where its length says, with its closing 0.
int16_t LOADLINE()
{
    IMAGEREC& im = fs.filterImage;
    uint8_t* line = im.lineBuffer;
    std::memset(line, 0, size_t(im.width));
    uint8_t n[2];
    if (!readBytes(n, 2)) return SETSTATUS(ST_NOREAD);
    const int32_t codes = UNPACKCUTLINE(line, im.width);
    if (codes < 0 || codes + 1 != getLE16(n)) return SETSTATUS(ST_NOREAD);
    if (!STOREIMAGELINE(&im, line, int16_t(fs.lineCounter), CLASS_INDEX)) return SETSTATUS(ST_NOWRITE);
    return 1;
}

int16_t ENDLOAD()
{
    return 1;
}
