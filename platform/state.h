// The one process-wide state of the platform layer.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>
#include "platform/testing.h"

namespace vtlplatform {

struct MemBlock {
    std::vector<uint8_t> bytes;
    int32_t locks = 0;
    bool used = false;
};

struct Faults {
    int32_t allocAfter = -1;
    int32_t lockAfter = -1;
    int64_t freeSpace = -1;
    int64_t writeBudget = -1;
    int64_t readBudget = -1;
};

struct Module {
    void* dl = nullptr;
    std::string name;
    int32_t refs = 0;
};

struct State {
    std::map<int16_t, int> files;  // handle -> POSIX descriptor
    int16_t nextFile = 5;
    std::vector<MemBlock> blocks = std::vector<MemBlock>(1);  // handle 0 is never used
    int32_t blockCount = 0;
    Faults faults;
    bool recordMessages = false;
    std::vector<MessageRecord> messages;
    int32_t beeps = 0;
    std::string moduleDir;
    std::map<uint16_t, Module> modules;
    uint16_t nextModule = 32;
};

// Never destroyed: libraries unloaded at process exit may still call in.
State& state();

}  // namespace vtlplatform
