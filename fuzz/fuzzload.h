// What every fuzz target shares: writing the input to a file, and loading a
// file through the filter's exports as a host would.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

#include "filters/common/filter.h"
#include "image/vtlimage.h"
#include "platform/testing.h"

// A tiny file may declare a huge image: its first lines reach every decoding
// path, and storing the rest would only slow the run down.
constexpr long maxFuzzSteps = 2048;

inline void putFile(const std::string& name, const uint8_t* data, size_t size)
{
    FILE* f = std::fopen(name.c_str(), "wb");
    if (!f) return;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
}

// A private folder for the run's files, made on first use.
inline std::string fuzzDir(const char* prefix)
{
    std::string tmpl = std::string("/tmp/") + prefix + ".XXXXXX";
    vtlRecordMessages(true);
    const char* made = mkdtemp(tmpl.data());
    return made ? made : "/tmp";
}

// Loads the file; a load that leaves a file open is a finding.
inline void fuzzLoad(const std::string& file, const std::string& work)
{
    if (CHECKVALID(file.c_str()) > 0 && LOADSTART(work.c_str()) == 1) {
        int16_t s;
        long steps = 0;
        do {
            s = LOADNEXT();
        } while (s == 1 && ++steps < maxFuzzSteps);
        if (s == 1) LOADCANCEL();
    }
    vtlTakeMessages();
    if (vtlOpenFileCount() != 0) __builtin_trap();
}
