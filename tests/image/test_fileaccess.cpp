// The file access layer: the shared 20-slot handle table and the open modes.
#include "tests/image/imagetest.h"

namespace vtltest {
namespace {

using FileAccess = ImageStoreTest;

TEST_F(FileAccess, TableHoldsTwentyHandlesAndReusesAFreedSlot)
{
    std::vector<int16_t> hs;
    for (int i = 0; i < handleSlots; ++i) {
        hs.push_back(GOPEN(file(std::to_string(i) + ".f").c_str(), 4));
        ASSERT_GT(hs.back(), 0) << i;
    }
    // The 21st open is refused before anything is opened or created.
    EXPECT_EQ(GOPEN(file("extra").c_str(), 4), 0);
    EXPECT_FALSE(fileExists(file("extra")));
    EXPECT_EQ(vtlOpenFileCount(), handleSlots);

    EXPECT_EQ(GCLOSE(hs[7]), 0);
    int16_t again = GOPEN(file("extra").c_str(), 4);
    EXPECT_GT(again, 0);
    EXPECT_EQ(GOPEN(file("extra2").c_str(), 4), 0);

    EXPECT_EQ(GCLOSEALL(), 1);
    EXPECT_EQ(vtlOpenFileCount(), 0);
    EXPECT_TRUE(allSlotsFree());
}

TEST_F(FileAccess, CloseOfNonPositiveHandleClosesNothing)
{
    int16_t h = GOPEN(file().c_str(), 4);
    ASSERT_GT(h, 0);
    for (int16_t bad : {int16_t(0), int16_t(-1), int16_t(-5)}) EXPECT_EQ(GCLOSE(bad), -1) << bad;
    EXPECT_EQ(vtlOpenFileCount(), 1);
    EXPECT_EQ(GCLOSE(h), 0);
    EXPECT_EQ(vtlOpenFileCount(), 0);
}

TEST_F(FileAccess, MissingFileInOpenModeFailsWithoutTakingASlot)
{
    for (int i = 0; i < handleSlots + 1; ++i) EXPECT_EQ(GOPEN(file("missing").c_str(), 1), -1);
    EXPECT_FALSE(fileExists(file("missing")));
    EXPECT_TRUE(allSlotsFree());
}

TEST_F(FileAccess, CreateModeTruncatesOpenModeKeepsContents)
{
    writeFile(file(), Bytes(100, 7));
    int16_t h = GOPEN(file().c_str(), 1);
    ASSERT_GT(h, 0);
    uint8_t buf[4] = {1, 2, 3, 4};
    EXPECT_EQ(GWRITE(h, buf, 4), 4);  // open mode is read-write
    GCLOSE(h);
    Bytes kept = readFile(file());
    ASSERT_EQ(kept.size(), 100u);
    EXPECT_EQ(kept[0], 1);
    EXPECT_EQ(kept[4], 7);

    h = GOPEN(file().c_str(), 4);
    ASSERT_GT(h, 0);
    EXPECT_EQ(readFile(file()).size(), 0u);
    GCLOSE(h);
}

TEST_F(FileAccess, ReadWriteSeekFromEachOrigin)
{
    int16_t h = GOPEN(file().c_str(), 4);
    ASSERT_GT(h, 0);
    const uint8_t data[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    EXPECT_EQ(GWRITE(h, data, 10), 10);

    struct Seek { int32_t offset; int16_t origin; int32_t position; };
    constexpr Seek seeks[] = {{3, 0, 3}, {1, 1, 5}, {-4, 2, 6}, {0, 2, 10}, {-1, 0, -1}};
    for (const Seek& s : seeks) {
        int32_t at = GSEEK(h, s.offset, s.origin);
        EXPECT_EQ(at, s.position) << s.offset << "/" << s.origin;
        if (at < 0 || at >= 10) continue;
        uint8_t b = 0xEE;
        EXPECT_EQ(GREAD(h, &b, 1), 1);
        EXPECT_EQ(b, data[at]);
    }
    uint8_t buf[16];
    EXPECT_EQ(GSEEK(h, 8, 0), 8);
    EXPECT_EQ(GREAD(h, buf, 16), 2);  // short at the end
    EXPECT_EQ(GREAD(h, buf, 16), 0);  // then nothing
    GCLOSE(h);
    EXPECT_EQ(GSEEK(h, 0, 0), -1);
    EXPECT_EQ(GREAD(h, buf, 1), COUNT_ERROR);
}

TEST_F(FileAccess, CloseAlsoClosesHandlesOpenedOutsideTheTable)
{
    writeFile(file(), Bytes(1, 0));
    OFSTRUCT of;
    int16_t direct = OpenFile(file().c_str(), &of, OF_READWRITE);
    ASSERT_GT(direct, 0);
    std::vector<int16_t> hs;
    for (int i = 0; i < handleSlots; ++i) hs.push_back(GOPEN(file(std::to_string(i) + ".f").c_str(), 4));
    EXPECT_EQ(GCLOSE(direct), 0);
    EXPECT_EQ(vtlOpenFileCount(), handleSlots);
    // Closing a foreign handle freed no slot.
    EXPECT_EQ(GOPEN(file("extra").c_str(), 4), 0);
}

TEST_F(FileAccess, DeleteRemovesTheFileAndLeavesTheTable)
{
    writeFile(file(), Bytes(3, 0));
    int16_t h = GOPEN(file("other").c_str(), 4);
    EXPECT_GT(GDELETE(file().c_str()), 0);
    EXPECT_FALSE(fileExists(file()));
    EXPECT_EQ(GDELETE(file().c_str()), -1);
    EXPECT_EQ(vtlOpenFileCount(), 1);
    EXPECT_EQ(GCLOSE(h), 0);
}

}  // namespace
}  // namespace vtltest
