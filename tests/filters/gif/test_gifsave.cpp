// Saving: the header and table layout, interlaced order, round trips through
// our own loader, refused images and write failures.
#include "image/endian.h"
#include "tests/filters/gif/gifcase.h"

namespace giftest {
namespace {

using Save = GifTest;

struct SaveCase {
    const char* name;
    int width, height, colors;
    int16_t pixelClass;
    int tableEntries;  // written color table
    int minCodeSize;
};

const SaveCase saveCases[] = {
    {"2 colors", 37, 23, 2, 1, 2, 2},
    {"16 colors", 37, 23, 16, 2, 16, 4},
    {"256 colors, table refilled", 301, 97, 256, 3, 256, 8},
    {"5 colors padded to 8", 37, 23, 5, 3, 8, 3},
    {"one color", 3, 2, 1, 3, 2, 2},
};

TEST_F(Save, LayoutAndRoundTrip)
{
    for (const SaveCase& c : saveCases) {
        for (int16_t type : {GIF_SAVE_PLAIN, GIF_SAVE_INTERLACED}) {
            SCOPED_TRACE(std::string(c.name) + (type == GIF_SAVE_INTERLACED ? ", interlaced" : ""));
            WorkImage w = patternImage(c.width, c.height, c.colors, c.pixelClass);
            ASSERT_TRUE(writeWorkImage(dir.path("w.vtw"), w));
            ASSERT_EQ(SAVESTART(dir.path("w.vtw").c_str(), dir.path("o.gif").c_str(), type), c.height);
            int16_t s;
            while ((s = SAVENEXT()) == 1) {}
            ASSERT_EQ(s, ST_DONE);
            Bytes f = readFile(dir.path("o.gif"));
            ASSERT_GT(f.size(), size_t(13 + 3 * c.tableEntries + 12));
            EXPECT_EQ(std::string(f.begin(), f.begin() + 6), "GIF87a");
            EXPECT_EQ(getLE16(&f[6]), c.width);
            EXPECT_EQ(getLE16(&f[8]), c.height);
            EXPECT_EQ(f[10], 0xF0 | sizeBits(c.tableEntries));
            EXPECT_EQ(f[12], 49) << "1:1 pixels";
            EXPECT_TRUE(std::equal(w.palette.begin(), w.palette.begin() + 3 * c.colors, f.begin() + 13));
            for (int k = 3 * c.colors; k < 3 * c.tableEntries; ++k) EXPECT_EQ(f[size_t(13 + k)], 0);
            const uint8_t* d = &f[size_t(13 + 3 * c.tableEntries)];
            EXPECT_EQ(d[0], ',');
            EXPECT_EQ(getLE16(d + 5), c.width);
            EXPECT_EQ(getLE16(d + 7), c.height);
            EXPECT_EQ(d[9] & 0xC0, type == GIF_SAVE_INTERLACED ? 0x40 : 0);
            EXPECT_EQ(d[10], c.minCodeSize);
            EXPECT_EQ(f[f.size() - 2], 0);
            EXPECT_EQ(f.back(), ';');

            LoadResult r = load(dir.path("o.gif"));
            ASSERT_EQ(r.status, ST_DONE);
            EXPECT_EQ(r.image.paletteCount, c.tableEntries);
            EXPECT_EQ(indicesOf(r.image), indicesOf(w));
            EXPECT_EQ(pictureDiff(toPicture(r.image), toPicture(w)), 0);
        }
    }
}

TEST_F(Save, InterlacedRowsInPassOrder)
{
    // Row y holds index y: with the interlace bit cleared, the file read back
    // shows the rows in the order they were stored.
    WorkImage w = patternImage(1, 11, 16, 3);
    for (int y = 0; y < 11; ++y) w.lines[size_t(y)][0] = uint8_t(y);
    ASSERT_TRUE(writeWorkImage(dir.path("w.vtw"), w));
    ASSERT_EQ(saveWithFilter(dir.path("w.vtw"), dir.path("o.gif"), GIF_SAVE_INTERLACED), ST_DONE);
    Bytes f = readFile(dir.path("o.gif"));
    f[13 + 48 + 9] &= uint8_t(~0x40);
    LoadResult r = loadBytes(f);
    ASSERT_EQ(r.status, ST_DONE);
    EXPECT_EQ(indicesOf(r.image), (Bytes{0, 8, 4, 2, 6, 10, 1, 3, 5, 7, 9}));
}

TEST_F(Save, AspectByte)
{
    struct {
        int16_t x, y;
        uint8_t expected;
    } cases[] = {{1, 1, 49}, {5, 6, 38}, {6, 5, 62}, {4, 1, 241}, {1, 4, 1}, {1, 8, 1}, {5, 1, 255}, {100, 1, 255}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + ":" + std::to_string(c.y));
        WorkImage w = patternImage(4, 2, 4, 2);
        w.xAspect = c.x;
        w.yAspect = c.y;
        ASSERT_TRUE(writeWorkImage(dir.path("w.vtw"), w));
        ASSERT_EQ(saveWithFilter(dir.path("w.vtw"), dir.path("o.gif"), GIF_SAVE_PLAIN), ST_DONE);
        EXPECT_EQ(readFile(dir.path("o.gif"))[12], c.expected);
    }
}

TEST_F(Save, TrueColorRefused)
{
    for (int16_t cls : {4, 5}) {
        WorkImage w;
        w.width = 3;
        w.height = 2;
        w.pixelClass = cls;
        w.lines.assign(2, Bytes(size_t(bytesForClass(cls, 3)), 7));
        ASSERT_TRUE(writeWorkImage(dir.path("w.vtw"), w));
        EXPECT_EQ(SAVESTART(dir.path("w.vtw").c_str(), dir.path("o.gif").c_str(), GIF_SAVE_PLAIN), ST_UNSUPPORTED);
        EXPECT_EQ(vtlOpenFileCount(), 0);
    }
}

TEST_F(Save, IndicesPastTheTableStayInIt)
{
    // A class-3 image whose pixels name entries its 4-color palette lacks.
    WorkImage w = patternImage(9, 3, 4, 3);
    w.lines[1][4] = 200;
    ASSERT_TRUE(writeWorkImage(dir.path("w.vtw"), w));
    ASSERT_EQ(saveWithFilter(dir.path("w.vtw"), dir.path("o.gif"), GIF_SAVE_PLAIN), ST_DONE);
    LoadResult r = load(dir.path("o.gif"));
    ASSERT_EQ(r.status, ST_DONE);
    EXPECT_EQ(indexAt(r.image.lines[1], r.image.pixelClass, 4), 200 & 3);
}

TEST_F(Save, FullDiskAndNoMemory)
{
    WorkImage w = patternImage(301, 97, 256, 3);
    ASSERT_TRUE(writeWorkImage(dir.path("w.vtw"), w));
    ASSERT_EQ(saveWithFilter(dir.path("w.vtw"), dir.path("full.gif"), GIF_SAVE_PLAIN), ST_DONE);
    int64_t size = int64_t(readFile(dir.path("full.gif")).size());
    for (int64_t limit : {int64_t(0), int64_t(500), size / 2, size - 1}) {
        vtlFailWritesAfter(limit);
        EXPECT_EQ(saveWithFilter(dir.path("w.vtw"), dir.path("o.gif"), GIF_SAVE_PLAIN), ST_NOWRITE) << limit;
        vtlFailWritesAfter(-1);
        EXPECT_EQ(vtlOpenFileCount(), 0);
    }
    bool sawNoMemory = false;
    for (int32_t n = 0;; ++n) {
        ASSERT_LT(n, 20);
        vtlFailAllocAfter(n);
        int16_t s = SAVESTART(dir.path("w.vtw").c_str(), dir.path("o.gif").c_str(), GIF_SAVE_PLAIN);
        vtlFailAllocAfter(-1);
        if (s > 0) {
            SAVECANCEL();
            break;
        }
        sawNoMemory |= s == ST_NOMEMORY;
        EXPECT_TRUE(s == ST_NOMEMORY || s == ST_NOREAD) << n << ": " << s;
        EXPECT_EQ(vtlOpenFileCount(), 0);
    }
    EXPECT_TRUE(sawNoMemory);
}

}  // namespace
}  // namespace giftest
