// Controls of the platform layer for hosts and tests: reset, fault injection,
// recorded message boxes, counters. Nothing of the system calls these.
#pragma once
#include <string>
#include <vector>
#include "platform/wintypes.h"

struct MessageRecord {
    std::string caption;
    std::string text;
    UINT style;
};

// Closes every file and frees every block the layer holds, clears faults and
// recorded messages.
VTL_PLATFORM_CXX void vtlPlatformReset();

// Fault injection: -1 switches a fault off.
// The allocation after the next n succeeds fails (n = 0: the next one fails).
VTL_PLATFORM_CXX void vtlFailAllocAfter(int32_t n);
// GetFreeSpace reports this many bytes (-1: the real amount).
VTL_PLATFORM_CXX void vtlSetFreeSpace(int64_t bytes);
// After n more bytes, writes fail as on a full disk (short count, then 0).
VTL_PLATFORM_CXX void vtlFailWritesAfter(int64_t n);
// After n more bytes, reads fail with an error.
VTL_PLATFORM_CXX void vtlFailReadsAfter(int64_t n);
// GlobalLock of a block fails (returns null) after n more successes.
VTL_PLATFORM_CXX void vtlFailLockAfter(int32_t n);

// Counters for leak checks.
VTL_PLATFORM_CXX int32_t vtlOpenFileCount();
VTL_PLATFORM_CXX int32_t vtlGlobalBlockCount();
VTL_PLATFORM_CXX int32_t vtlMessageBeepCount();

// Message boxes: by default each one is printed to stderr; with recording on
// they are kept in a list instead.
VTL_PLATFORM_CXX void vtlRecordMessages(bool on);
VTL_PLATFORM_CXX std::vector<MessageRecord> vtlTakeMessages();

// Where LoadLibrary looks for deliverables (default: the folder of the
// platform library itself).
VTL_PLATFORM_CXX void vtlSetModuleDir(const char* dir);
