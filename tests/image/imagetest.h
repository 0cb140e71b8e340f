// Shared fixture of the image store tests: a clean platform and handle table,
// a scratch folder, and an image record with the buffers a caller owns.
#pragma once
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "image/vtlimage.h"
#include "platform/platform.h"
#include "platform/testing.h"
#include "tests/support/testsupport.h"

namespace vtltest {

constexpr int handleSlots = 20;

// An image record with its palette, colour table and line buffer.
struct OwnedImage {
    uint8_t palette[768] = {};
    uint16_t colorTable16[256] = {};
    uint8_t lineBuffer[16384] = {};
    IMAGEREC rec = {};

    OwnedImage(int16_t pixelClass, int16_t width, int16_t height, int16_t paletteCount = 0)
    {
        rec.width = width;
        rec.height = height;
        rec.xAspect = 1;
        rec.yAspect = 1;
        rec.pixelClass = pixelClass;
        rec.paletteCount = paletteCount;
        rec.palette = palette;
        rec.lineBuffer = lineBuffer;
        rec.colorTable16 = colorTable16;
        rec.fileHandle = -1;
    }
};

class ImageStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        vtlPlatformReset();
        GCLOSEALL();
        vtlRecordMessages(true);
    }
    void TearDown() override
    {
        vtlPlatformReset();
        GCLOSEALL();
        vtlRecordMessages(false);
    }

    // Switches every fault off without releasing anything, so that leaks
    // stay visible.
    static void clearFaults()
    {
        vtlFailAllocAfter(-1);
        vtlFailLockAfter(-1);
        vtlFailReadsAfter(-1);
        vtlFailWritesAfter(-1);
    }

    // True when all 20 slots of the handle table can still be taken; leaves
    // them free again.
    bool allSlotsFree()
    {
        std::vector<int16_t> hs;
        bool ok = true;
        for (int i = 0; i < handleSlots; ++i) {
            int16_t h = GOPEN(dir.path(std::to_string(i) + ".slot").c_str(), 4);
            if (h <= 0) ok = false;
            hs.push_back(h);
        }
        ok = ok && GOPEN(dir.path("slot-extra").c_str(), 4) == 0;
        for (int16_t h : hs) GCLOSE(h);
        return ok;
    }

    // Nothing of a failed or closed image may be left behind.
    void expectNothingHeld()
    {
        EXPECT_EQ(vtlOpenFileCount(), 0);
        EXPECT_EQ(vtlGlobalBlockCount(), 0);
        EXPECT_TRUE(allSlotsFree());
    }

    std::string file(const std::string& name = "work.vtl") const { return dir.path(name); }

    TempDir dir;
};

}  // namespace vtltest
