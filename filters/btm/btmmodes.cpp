// The screen modes a BTM file can name and where their pixels lie.
#include "filters/btm/btmformat.h"

namespace btm {

namespace {

constexpr SCREENMODE modes[] = {
    {14, 1, 640, 350, Layout::Padded, 16, false},
    {14, 2, 640, 480, Layout::Planar, 16, false},
    {14, 3, 640, 400, Layout::Bytes, 256, false},
    {14, 4, 640, 480, Layout::Bytes, 256, false},
    {14, 5, 800, 600, Layout::Planar, 16, false},
    {14, 6, 800, 600, Layout::Bytes, 256, false},
    {14, 7, 1024, 768, Layout::Planar, 16, false},
    {14, 8, 1024, 768, Layout::Bytes, 256, false},
    {14, 9, 1280, 1024, Layout::Planar, 16, false},
    {14, 10, 1280, 1024, Layout::Bytes, 256, false},
    {11, 1, 1024, 768, Layout::Bytes, 256, false},
    {11, 2, 1024, 768, Layout::Bytes, 16, true},
    {3, 5, 640, 350, Layout::Padded, 16, false},
    {10, 5, 640, 350, Layout::Padded, 16, false},
    {11, 5, 640, 350, Layout::Padded, 16, false},
    {10, 6, 640, 480, Layout::Planar, 16, false},
    {11, 6, 640, 480, Layout::Planar, 16, false},
};

}  // namespace

const SCREENMODE* FINDMODE(uint16_t version, uint8_t mode)
{
    for (const SCREENMODE& m : modes)
        if (m.version == version && m.mode == mode) return &m;
    return nullptr;
}

PLANEGEOMETRY PLANESOF(const SCREENMODE& m)
{
    PLANEGEOMETRY g;
    g.rowBytes = (uint32_t(m.width) + 7) / 8;
    g.planeBytes = g.rowBytes * uint32_t(m.height);
    g.chunks = (g.planeBytes + CHUNK_BYTES - 1) / CHUNK_BYTES;
    return g;
}

uint32_t CHUNKSIZE(const PLANEGEOMETRY& g, uint32_t c)
{
    const uint32_t rest = g.planeBytes - c * CHUNK_BYTES;
    return rest < CHUNK_BYTES ? rest : CHUNK_BYTES;
}

int32_t CHUNKPOSITION(const SCREENMODE& m, const PLANEGEOMETRY& g, uint32_t c, int p)
{
    // Every chunk before c is a full one.
    const uint32_t stride = m.layout == Layout::Padded ? CHUNK_BYTES : CHUNKSIZE(g, c);
    return int32_t(HEADER_BYTES + PLANES * CHUNK_BYTES * c + uint32_t(p) * stride);
}

uint32_t DATASIZE(const SCREENMODE& m)
{
    if (m.layout == Layout::Bytes) return uint32_t(m.width) * uint32_t(m.height);
    const PLANEGEOMETRY g = PLANESOF(m);
    if (m.layout == Layout::Planar) return PLANES * g.planeBytes;
    // The file's very last chunk is not padded.
    return PLANES * CHUNK_BYTES * g.chunks - (CHUNK_BYTES - CHUNKSIZE(g, g.chunks - 1));
}

}  // namespace btm
