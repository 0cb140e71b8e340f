// The CUT filter reads two files: each input is loaded once as the CUT file
// beside a sound palette file, and once as the palette file beside a sound
// CUT file, so that both readers meet hostile bytes.
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

#include "filters/common/filter.h"
#include "image/vtlimage.h"
#include "platform/testing.h"

// A tiny file may declare a huge image: its first lines reach every decoding
// path, and storing the rest would only slow the run down.
constexpr long maxSteps = 2048;

namespace {

void put(const std::string& name, const uint8_t* data, size_t size)
{
    FILE* f = std::fopen(name.c_str(), "wb");
    if (!f) return;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
}

// 16 gray entries in one 512-byte block.
void soundPalette(const std::string& name)
{
    uint8_t p[512] = {'A', 'H', 227, 0, 0, 0, 10, 0, 0, 0, 255, 0, 15, 0, 255, 0, 255, 0, 255, 0};
    for (int i = 0; i < 16; ++i)
        for (int c = 0; c < 3; ++c) p[40 + 6 * i + 2 * c] = uint8_t(17 * i);
    put(name, p, sizeof p);
}

// 4 x 2: a run and a literal line.
void soundCut(const std::string& name)
{
    const uint8_t c[] = {4, 0, 2, 0, 0, 0, 3, 0, 0x84, 5, 0, 6, 0, 4, 1, 2, 3, 4, 0};
    put(name, c, sizeof c);
}

void load(const std::string& cut, const std::string& work)
{
    if (CHECKVALID(cut.c_str()) > 0 && LOADSTART(work.c_str()) == 1) {
        int16_t s;
        long steps = 0;
        do {
            s = LOADNEXT();
        } while (s == 1 && ++steps < maxSteps);
        if (s == 1) LOADCANCEL();
    }
    vtlTakeMessages();
    if (vtlOpenFileCount() != 0) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string dir = [] {
        char tmpl[] = "/tmp/vtlfuzzcut.XXXXXX";
        vtlRecordMessages(true);
        std::string d = mkdtemp(tmpl);
        soundPalette(d + "/a.PAL");
        soundCut(d + "/b.cut");
        return d;
    }();
    put(dir + "/a.cut", data, size);
    load(dir + "/a.cut", dir + "/work.vtw");
    put(dir + "/b.PAL", data, size);
    load(dir + "/b.cut", dir + "/work.vtw");
    return 0;
}
