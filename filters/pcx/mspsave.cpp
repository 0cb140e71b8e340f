// Writing MS Paint images, version 1: the header with its checksum, then the
// rows uncompressed.
#include <cstring>

#include "filters/common/framework.h"
#include "filters/pcx/formats.h"
#include "image/endian.h"

namespace {

constexpr uint16_t HEADER_BYTES = 32;

struct MSPSAVE {
    uint16_t rowBytes;
    uint8_t* line;  // 3 x width, as GETGRAYLINE needs
};

MSPSAVE ms;

}  // namespace

int16_t mspBeginSave()
{
    const IMAGEREC& im = fs.filterImage;
    ms.rowBytes = uint16_t((im.width + 7) / 8);
    if (!SETWRITEBUFFER(codecBufferSize(ms.rowBytes))) return SETSTATUS(ST_NOMEMORY);
    ms.line = BLOCKALLOC(3u * uint32_t(im.width) + 8);
    if (!ms.line) return SETSTATUS(ST_NOMEMORY);
    uint16_t vert = VERTFROMHORZ(&im, im.rhValue1);
    uint8_t h[HEADER_BYTES] = {'D', 'a', 'n', 'M'};
    const uint16_t fields[] = {uint16_t(im.width), uint16_t(im.height), im.rhValue1, vert, im.rhValue1, vert,
                               uint16_t(im.width), uint16_t(im.height)};
    for (size_t i = 0; i < sizeof fields / sizeof fields[0]; ++i) putLE16(h + 4 + 2 * i, fields[i]);
    // The checksum makes the XOR of the first thirteen words zero.
    uint16_t checksum = 0;
    for (int i = 0; i < 12; ++i) checksum ^= getLE16(h + 2 * i);
    putLE16(h + 24, checksum);
    if (!writeBytes(h, sizeof h) || !WRITEFLUSH()) return SETSTATUS(ST_NOWRITE);
    return 1;
}

int16_t mspSaveLine()
{
    if (!GETGRAYLINE(&fs.filterImage, ms.line, int16_t(fs.lineCounter), 1)) return SETSTATUS(ST_NOREAD);
    return writeBytes(ms.line, ms.rowBytes) ? 1 : SETSTATUS(ST_NOWRITE);
}
