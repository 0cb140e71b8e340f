// The dither table files and the error buffers of diffusion: what color
// reduction takes from outside its module state.
#include <cstring>

#include "effects/common/effect.h"
#include "effects/reduce/fixedpalettes.h"
#include "effects/reduce/reducestate.h"
#include "platform/kernel/kernel.h"

void LOADTABLE(int16_t n)
{
    // Read for every operation: the host may have lent tableBuf to another
    // effect since, and a 32 KB read is cheap beside the image.
    const char* dir = es.dataDir ? es.dataDir : "";
    const char* name = vtlred::tableFileNames[n];
    char path[300];
    if (std::strlen(dir) + std::strlen(name) >= sizeof path) return;
    std::strcpy(path, dir);
    std::strcat(path, name);
    const int16_t h = GOPEN(path, 1);
    if (h <= 0) return;
    // A short or unreadable file leaves the table as it was; the reduction
    // goes on with it.
    GREAD(h, es.tableBuf, uint16_t(FX_TABLE_BYTES));
    GCLOSE(h);
}

bool ALLOCERRORBUFFERS(int16_t width)
{
    FREEERRORBUFFERS();
    // Room past the line for the error carried beyond the last pixel.
    const DWORD bytes = (DWORD(width > 0 ? width : 0) + 50) * 3;
    for (int i = 0; i < 2; ++i) {
        rs.errorMemory[i] = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes);
        rs.errorLine[i] = rs.errorMemory[i] ? static_cast<int8_t*>(GlobalLock(rs.errorMemory[i])) : nullptr;
        if (!rs.errorLine[i]) {
            FREEERRORBUFFERS();
            return false;
        }
    }
    return true;
}

void FREEERRORBUFFERS()
{
    for (int i = 0; i < 2; ++i) {
        if (rs.errorMemory[i]) {
            if (rs.errorLine[i]) GlobalUnlock(rs.errorMemory[i]);
            GlobalFree(rs.errorMemory[i]);
        }
        rs.errorMemory[i] = 0;
        rs.errorLine[i] = nullptr;
    }
}
