// One fuzz target per filter: the input is written to a file and loaded
// through the filter's exports as a host would.
#include "fuzz/fuzzload.h"

#ifndef FUZZ_EXTENSION
#define FUZZ_EXTENSION ".bin"
#endif

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string dir = fuzzDir("vtlfuzz");
    putFile(dir + "/input" FUZZ_EXTENSION, data, size);
    fuzzLoad(dir + "/input" FUZZ_EXTENSION, dir + "/work.vtw");
    return 0;
}
