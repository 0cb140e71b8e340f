/*
 * Tests the MacPaint reader and writer from both sides. The helpers build work images, coded files
 * and the pictures that should come out, so a test can run the encoder directly, feed hand-made
 * bytes to the loader, or save an image and load it back. Results are compared as decoded lines or
 * as pictures, which keeps the checks independent of how the two sides store an image. Further
 * tests set Netpbm's pbmtomacp and macptopbm against the filter in both directions, and the last
 * one damages a stored sample.
 */
#include <gtest/gtest.h>

#include "filters/mac/mac.h"
#include "filters/mac/macformat.h"
#include "tests/support/filterharness.h"

using namespace vtltest;

namespace {

// A decoded line is 72 bytes, 576 pixels at 8 to the byte; the coded lines start right after the
// 512 header bytes.
constexpr int LINE = 72, LINES = 720, HEADER = 512;

Bytes noise(size_t n, uint32_t seed)
{
    Bytes b(n);
    // The unsigned state wraps, so a seed gives the same bytes on each run. Bits 16 to 23 are
    // taken because the low bits of such a generator repeat after a short period.
    for (auto& v : b) v = uint8_t((seed = seed * 1103515245u + 12345u) >> 16);
    return b;
}

// A class-1 image, palette 0 white and 1 black, with runs and noise.
WorkImage monoImage(int16_t width, int16_t height, uint32_t seed = 5)
{
    WorkImage w;
    w.width = width;
    w.height = height;
    w.pixelClass = 1;
    w.paletteCount = 2;
    // Only the three bytes of entry 0 are set; entry 1 is black because the palette is expected to
    // start as zeros.
    std::fill(w.palette.begin(), w.palette.begin() + 3, 255);
    for (int y = 0; y < height; ++y) {
        Bytes line = noise(size_t(bytesForClass(1, width)), seed + uint32_t(y));
        if (y % 3 == 0) std::fill(line.begin(), line.begin() + long(line.size() / 2), y % 2 ? 0xFF : 0x00);
        w.lines.push_back(line);
    }
    return w;
}

// A MacPaint file from decoded lines (the missing ones white), each coded
// with our encoder.
Bytes macFile(const std::vector<Bytes>& lines, uint8_t version = 0)
{
    Bytes f(HEADER, 0);
    f[3] = version;
    for (int y = 0; y < LINES; ++y) {
        Bytes line = y < int(lines.size()) ? lines[size_t(y)] : Bytes(LINE, 0);
        uint8_t out[mac::CODED_LINE_MAX];
        uint16_t n = mac::PACKBITSLINE(line.data(), out);
        f.insert(f.end(), out, out + n);
    }
    return f;
}

// The picture a MacPaint file shows: 576 x 720, set bits black.
Picture macPicture(const std::vector<Bytes>& lines)
{
    Picture p;
    p.width = 576;
    p.height = LINES;
    p.channels = 1;
    for (int y = 0; y < LINES; ++y)
        for (int x = 0; x < 576; ++x) {
            // The leftmost pixel is the top bit: x = 10 reads byte 1, shifted right by 5. The row
            // test comes first and keeps missing lines from being indexed.
            bool black = y < int(lines.size()) && (lines[size_t(y)][size_t(x / 8)] >> (7 - x % 8) & 1);
            p.samples.push_back(black ? 0 : 255);
        }
    return p;
}

// The picture our writer should make of an image: its top left corner,
// pixels with a gray of 128 and more white, the rest of the picture white.
Picture expectedPicture(const WorkImage& w)
{
    Picture rgb = toPicture(w), p;
    p.width = 576;
    p.height = LINES;
    p.channels = 1;
    for (int y = 0; y < LINES; ++y)
        for (int x = 0; x < 576; ++x) {
            uint16_t v = 255;
            if (x < w.width && y < w.height) {
                // Integer gray with weights 3, 6 and 1: the colour 200, 100, 50 gives 1250 / 10 =
                // 125 and so turns black, while an even 128 stays white.
                int g = (3 * rgb.at(x, y, 0) + 6 * rgb.at(x, y, 1) + rgb.at(x, y, 2)) / 10;
                v = g >= 128 ? 255 : 0;
            }
            p.samples.push_back(v);
        }
    return p;
}

// Reduces the picture to one channel with maxval 1, white as 1 and black as 0. Channel 0 is enough
// because the images passed in are black and white.
Picture pbmOf(const WorkImage& w)
{
    Picture p = toPicture(w);
    for (auto& s : p.samples) s = s ? 1 : 0;
    Picture g;
    g.width = p.width;
    g.height = p.height;
    g.channels = 1;
    g.maxval = 1;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) g.samples.push_back(p.at(x, y, 0));
    return g;
}

class Mac : public FilterTest {
protected:
    Mac() : FilterTest(".mac") {}
};

// The filler runs from 16 to 87, so a prefix of values below 16 can't form an accidental run with
// the bytes after it.
Bytes withPrefix(std::initializer_list<uint8_t> prefix)
{
    Bytes line(LINE);
    for (int i = 0; i < LINE; ++i) line[size_t(i)] = uint8_t(16 + i);  // no repeats
    std::copy(prefix.begin(), prefix.end(), line.begin());
    return line;
}

// A control byte up to 0x7F announces that many plus one literal bytes; one above 0x80 repeats the
// next byte 257 minus its value times. So 0xB9, 185, stands for 72 copies and 0x47 for 72
// literals. A pair inside a literal is left there because splitting costs more: 2 + 2 + 70 = 74
// bytes against 73.
TEST(MacPackBits, CodesRunsAndLiterals)
{
    const struct {
        const char* what;
        Bytes line;
        Bytes codedStart;
        size_t codedSize;
    } cases[] = {
        {"white", Bytes(LINE, 0x00), {0xB9, 0x00}, 2},
        {"black", Bytes(LINE, 0xFF), {0xB9, 0xFF}, 2},
        {"no repeats", withPrefix({}), {0x47, 16, 17}, 73},
        {"a pair stays inside the literal", withPrefix({1, 2, 2, 3, 4, 5}), {0x47, 1, 2, 2, 3, 4, 5}, 73},
        {"three equal bytes start a run", withPrefix({1, 2, 2, 2, 3}), {0x00, 1, 0xFE, 2, 0x43, 3}, 73},
        {"a run first", withPrefix({9, 9, 1}), {0xFF, 9, 0x45, 1}, 73},
    };
    for (const auto& c : cases) {
        uint8_t out[mac::CODED_LINE_MAX];
        uint16_t n = mac::PACKBITSLINE(c.line.data(), out);
        EXPECT_EQ(n, c.codedSize) << c.what;
        EXPECT_EQ(Bytes(out, out + c.codedStart.size()), c.codedStart) << c.what;
    }
}

TEST_F(Mac, LoadsOurCodingOfEveryKindOfLine)
{
    std::vector<Bytes> lines = {Bytes(LINE, 0xFF), withPrefix({1, 2, 2, 3}), withPrefix({1, 2, 2, 2, 3})};
    for (int y = 0; y < 200; ++y) {
        // The run starts at y % 7 and is y % 40 long, cut at the line end: y = 39 fills bytes 4 to
        // 42.
        Bytes n = noise(LINE, uint32_t(y));
        // Runs of every length at every place.
        for (int k = y % 7; k < LINE && k < (y % 7) + y % 40; ++k) n[size_t(k)] = uint8_t(y);
        // On odd lines the mask leaves three bits, thus eight possible values, so short repeats
        // turn up often among the literals.
        for (auto& v : n) v = y % 2 ? uint8_t(v & 0xC1) : v;
        lines.push_back(n);
    }
    // Both version numbers must load, and with the same result.
    for (uint8_t version : {0, 2}) {
        LoadResult r = loadBytes(macFile(lines, version));
        ASSERT_EQ(r.status, ST_DONE) << int(version);
        const WorkImage& w = r.image;
        EXPECT_EQ(w.width, 576);
        EXPECT_EQ(w.height, 720);
        EXPECT_EQ(w.pixelClass, 1);
        EXPECT_EQ(w.paletteCount, 2);
        EXPECT_EQ(w.xAspect, 1);
        EXPECT_EQ(w.yAspect, 1);
        EXPECT_EQ(Bytes(w.palette.begin(), w.palette.begin() + 6), (Bytes{255, 255, 255, 0, 0, 0}));
        EXPECT_EQ(pictureDiff(toPicture(w), macPicture(lines)), 0);
    }
}

TEST_F(Mac, DecodingSkipsCode128AndCutsRunsAtTheLineEnd)
{
    Bytes f(HEADER, 0);
    // Line 0: 36 white, a no-op code, 36 black.
    for (uint8_t b : {0xDD, 0x00, 0x80, 0xDD, 0xFF}) f.push_back(b);
    // Line 1: a run of 128 that reaches past the line end, then a literal
    // of 3 of which the first 2 fall outside: both are cut at the end.
    for (uint8_t b : {0x81, 0xFF}) f.push_back(b);
    // Lines 2 and on: a literal reaching past the end (its tail is
    // dropped), then white lines.
    f.push_back(0x47);
    for (int i = 0; i < 72; ++i) f.push_back(0xF0);
    for (int y = 3; y < LINES; ++y) f.insert(f.end(), {0xB9, 0x00});
    LoadResult r = loadBytes(f);
    ASSERT_EQ(r.status, ST_DONE);
    Bytes line0(LINE, 0);
    std::fill(line0.begin() + 36, line0.end(), 0xFF);
    EXPECT_EQ(r.image.lines[0], line0);
    EXPECT_EQ(r.image.lines[1], Bytes(LINE, 0xFF));
    EXPECT_EQ(r.image.lines[2], Bytes(LINE, 0xF0));
    EXPECT_EQ(r.image.lines[3], Bytes(LINE, 0x00));
}

TEST_F(Mac, RefusesWhatIsNotAMacPaintFile)
{
    Bytes good = macFile({});
    Bytes version1 = good;
    version1[3] = 1;
    Bytes versionHigh = good;
    // Byte 3 is still 0 here, so a loader that looked at the low byte alone would accept this
    // file.
    versionHigh[0] = 2;
    Bytes cut = good;
    // The file ends in 0xB9 0x00, so dropping one byte leaves the last run without its value.
    cut.resize(good.size() - 1);
    const struct {
        const char* what;
        Bytes file;
        int16_t status;
    } cases[] = {
        {"version 1", version1, ST_BADFORMAT},
        {"version in the high byte", versionHigh, ST_BADFORMAT},
        {"shorter than the header", Bytes(511, 0), ST_BADFORMAT},
        {"header only", Bytes(512, 0), ST_BADFORMAT},
        {"last line cut short", cut, ST_BADFORMAT},
    };
    for (const auto& c : cases) EXPECT_EQ(loadBytes(c.file).status, c.status) << c.what;
}

TEST_F(Mac, SavedLinesHoldTheImageThenWhite)
{
    WorkImage w = monoImage(100, 50);
    ASSERT_EQ(save(w, MAC_MONO, dir.path("out.mac")), ST_DONE);
    const Bytes f = readFile(dir.path("out.mac"));
    // Must stay fatal: in a shorter file the subtraction below would wrap around, and the header
    // slice could reach past the end.
    ASSERT_GT(f.size(), size_t(HEADER + 2 * 670));
    EXPECT_EQ(Bytes(f.begin(), f.begin() + HEADER), Bytes(HEADER, 0));
    // The 670 lines below the image are white, two bytes each.
    for (size_t i = f.size() - 2 * 670; i < f.size(); i += 2) {
        ASSERT_EQ(f[i], 0xB9) << i;
        ASSERT_EQ(f[i + 1], 0x00) << i;
    }
    LoadResult r = loadBytes(f);
    ASSERT_EQ(r.status, ST_DONE);
    for (int y = 0; y < 50; ++y) {
        // 13 bytes of image, the last with 4 pixels and 4 white bits, then white.
        Bytes want(LINE, 0);
        for (int i = 0; i < 13; ++i) want[size_t(i)] = uint8_t(w.lines[size_t(y)][size_t(i)]);
        // 100 pixels are 12 whole bytes and 4 bits. The image's own line has noise in the other 4
        // bits, which must not show up as black pixels.
        want[12] &= 0xF0;
        ASSERT_EQ(r.image.lines[size_t(y)], want) << "line " << y;
    }
    EXPECT_EQ(r.image.lines[50], Bytes(LINE, 0));
}

TEST_F(Mac, OnlyTheTopLeftOfALargeImageIsWritten)
{
    // Lines wider than the picture are still read whole first.
    for (auto [width, height] : {std::pair<int16_t, int16_t>{600, 730}, {5000, 3}}) {
        WorkImage w = monoImage(width, height, 9);
        ASSERT_EQ(save(w, MAC_MONO, dir.path("big.mac")), ST_DONE) << width;
        LoadResult r = loadBytes(readFile(dir.path("big.mac")));
        ASSERT_EQ(r.status, ST_DONE);
        EXPECT_EQ(pictureDiff(toPicture(r.image), expectedPicture(w)), 0) << width;
    }
}

TEST_F(Mac, SaveFailures)
{
    EXPECT_EQ(save(monoImage(8, 8), 2, dir.path("t.mac")), ST_NOCREATE);
    EXPECT_EQ(save(monoImage(8, 8), 0, dir.path("t.mac")), ST_NOCREATE);
    const struct {
        int64_t after;
        // The two limits lie on either side of the header size, 512.
        int16_t status;
    } cases[] = {{100, ST_NOWRITE}, {600, ST_NOWRITE}};
    for (const auto& c : cases) {
        vtlFailWritesAfter(c.after);
        // The check is non-fatal so that the reset after it is reached even when it fails;
        // otherwise the write limit would stay set for later tests.
        EXPECT_EQ(saveWithFilter(dir.path("src.vtw"), dir.path("w.mac"), MAC_MONO), c.status) << c.after;
        vtlFailWritesAfter(-1);
    }
}

TEST_F(Mac, NetpbmFilesLoadAsMacptopbmDecodesThem)
{
    VTL_REQUIRE_PEER("pbmtomacp");
    VTL_REQUIRE_PEER("macptopbm");
    WorkImage w = monoImage(37, 23, 3);
    writeFile(dir.path("in.pbm"), makePnm(pbmOf(w)));
    // Covers packed and unpacked output of pbmtomacp. The expected picture comes from macptopbm,
    // so the test needn't assume where a 37 x 23 image lands on the 576 x 720 page.
    for (bool rle : {true, false}) {
        std::vector<std::string> argv = {"pbmtomacp"};
        if (!rle) argv.push_back("-norle");
        argv.push_back(dir.path("in.pbm"));
        RunResult made = run(argv);
        ASSERT_EQ(made.status, 0) << made.err;
        writeFile(dir.path("peer.mac"), made.out);
        Picture want;
        RunResult dec = run({"macptopbm", dir.path("peer.mac")});
        ASSERT_TRUE(dec.status == 0 && parsePnm(dec.out, want)) << dec.err;
        LoadResult r = loadWithFilter(dir.path("peer.mac"), dir.path("peer.vtw"));
        ASSERT_EQ(r.status, ST_DONE) << rle;
        EXPECT_EQ(pictureDiff(toPicture(r.image), want), 0) << rle;
    }
    // The stored sample goes through the same comparison, independent of what the installed
    // pbmtomacp writes.
    const Bytes seed = readFile(sourceDir() + "/tests/data/mac/netpbm_37x23.mac");
    Picture want;
    RunResult dec = run({"macptopbm", sourceDir() + "/tests/data/mac/netpbm_37x23.mac"});
    ASSERT_TRUE(dec.status == 0 && parsePnm(dec.out, want));
    LoadResult r = loadBytes(seed);
    ASSERT_EQ(r.status, ST_DONE);
    EXPECT_EQ(pictureDiff(toPicture(r.image), want), 0);
}

TEST_F(Mac, MacptopbmDecodesOurFiles)
{
    VTL_REQUIRE_PEER("macptopbm");
    WorkImage color;
    color.width = 41;
    color.height = 29;
    color.pixelClass = 5;
    for (int y = 0; y < 29; ++y) color.lines.push_back(noise(3 * 41, uint32_t(100 + y)));
    // One image smaller than the page, one of exactly its size, one larger both ways, and one in
    // colour at 3 bytes a pixel, which has to go through the gray threshold.
    const WorkImage images[] = {monoImage(37, 23), monoImage(576, 720, 11), monoImage(601, 750, 12), color};
    for (const WorkImage& w : images) {
        ASSERT_EQ(save(w, MAC_MONO, dir.path("ours.mac")), ST_DONE);
        Picture got;
        RunResult dec = run({"macptopbm", dir.path("ours.mac")});
        ASSERT_TRUE(dec.status == 0 && parsePnm(dec.out, got)) << dec.err;
        int x = 0, y = 0;
        // pictureDiff is evaluated before the message is put together, so x and y already hold the
        // position when they are printed.
        EXPECT_EQ(pictureDiff(got, expectedPicture(w), &x, &y), 0)
            << w.width << "x" << w.height << " first at " << x << "," << y;
    }
}

TEST_F(Mac, DamagedFilesFailCleanly)
{
    corruptionSweep(readFile(sourceDir() + "/tests/data/mac/netpbm_37x23.mac"), ".mac", 300);
}

}  // namespace
