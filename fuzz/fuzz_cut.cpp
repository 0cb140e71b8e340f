// The CUT filter reads two files: each input is loaded once as the CUT file
// beside a sound palette file, and once as the palette file beside a sound
// CUT file, so that both readers meet hostile bytes.
#include "fuzz/fuzzload.h"

namespace {

// 16 gray entries in one 512-byte block.
void soundPalette(const std::string& name)
{
    uint8_t p[512] = {'A', 'H', 227, 0, 0, 0, 10, 0, 0, 0, 255, 0, 15, 0, 255, 0, 255, 0, 255, 0};
    for (int i = 0; i < 16; ++i)
        for (int c = 0; c < 3; ++c) p[40 + 6 * i + 2 * c] = uint8_t(17 * i);
    putFile(name, p, sizeof p);
}

// 4 x 2: a run and a literal line.
void soundCut(const std::string& name)
{
    const uint8_t c[] = {4, 0, 2, 0, 0, 0, 3, 0, 0x84, 5, 0, 6, 0, 4, 1, 2, 3, 4, 0};
    putFile(name, c, sizeof c);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string dir = [] {
        std::string d = fuzzDir("vtlfuzzcut");
        soundPalette(d + "/a.PAL");
        soundCut(d + "/b.cut");
        return d;
    }();
    putFile(dir + "/a.cut", data, size);
    fuzzLoad(dir + "/a.cut", dir + "/work.vtw");
    putFile(dir + "/b.PAL", data, size);
    fuzzLoad(dir + "/b.cut", dir + "/work.vtw");
    return 0;
}
