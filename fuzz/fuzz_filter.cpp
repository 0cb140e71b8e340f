// One fuzz target per filter: the input is written to a file and loaded
// through the filter's exports as a host would.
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

#ifndef FUZZ_EXTENSION
#define FUZZ_EXTENSION ".bin"
#endif

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string dir = [] {
        char tmpl[] = "/tmp/vtlfuzz.XXXXXX";
        vtlRecordMessages(true);
        return std::string(mkdtemp(tmpl));
    }();
    std::string in = dir + "/input" FUZZ_EXTENSION, work = dir + "/work.vtw";
    FILE* f = std::fopen(in.c_str(), "wb");
    if (!f) return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    if (CHECKVALID(in.c_str()) > 0 && LOADSTART(work.c_str()) == 1) {
        int16_t s;
        long steps = 0;
        do {
            s = LOADNEXT();
        } while (s == 1 && ++steps < maxSteps);
        if (s == 1) LOADCANCEL();
    }
    vtlTakeMessages();
    if (vtlOpenFileCount() != 0) __builtin_trap();
    return 0;
}
