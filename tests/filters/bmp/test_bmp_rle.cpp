// Run-length data made by hand: what each code means, and that no count,
// move or end of data leads outside the row or the file.
#include "filters/bmp/bmpformat.h"
#include "tests/filters/bmp/bmptest.h"

using namespace vtltest;
using namespace bmptest;

namespace {

struct RLECASE {
    const char* name;
    uint16_t bits;
    int32_t width;
    Bytes data;
    std::vector<Bytes> rows;  // palette indices, in file order (bottom row first)
    int16_t status = 2;
};

const RLECASE rleCases[] = {
    {"rle8_run_absolute_pad",
     8, 6,
     {0x03, 0x41,                          // run of 3
      0x00, 0x03, 0x42, 0x43, 0x44, 0x00,  // absolute run of 3 and its pad byte
      0x00, 0x00},                         // end of row
     {{0x41, 0x41, 0x41, 0x42, 0x43, 0x44}}},
    {"rle8_moves_and_end",
     8, 6,
     {0x02, 0x07,              // row 0: run of 2
      0x00, 0x02, 0x03, 0x01,  // move right 3, down 1: ends row 0
      0x01, 0x09, 0x00, 0x00,  // row 1 resumes at column 5
      0x00, 0x02, 0x01, 0x00,  // row 2: move right 1 within the row
      0x01, 0x05,
      0x00, 0x02, 0x00, 0x02,  // move down 2: row 3 stays 0, row 4 resumes at column 2
      0x01, 0x06, 0x00, 0x00,
      0x00, 0x01},             // end of bitmap: rows 5 and 6 all 0
     {{7, 7, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 9}, {0, 5, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0},
      {0, 0, 6, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}}},
    {"rle8_counts_past_the_row",
     8, 4,
     {0xFF, 0x33, 0x00, 0x00,                                // run of 255 in a row of 4
      0x00, 0x06, 1, 2, 3, 4, 5, 6, 0x00, 0x00,              // absolute run of 6
      0x00, 0x02, 0xFF, 0x00, 0x02, 0x44, 0x00, 0x00,        // move far right, then a run
      0x01, 0x08, 0x00, 0x02, 0x00, 0xFF},                   // move far below the image
     {{0x33, 0x33, 0x33, 0x33}, {1, 2, 3, 4}, {0, 0, 0, 0}, {8, 0, 0, 0}, {0, 0, 0, 0}}},
    {"rle8_last_row_without_end_of_bitmap", 8, 3, {0x03, 0x01, 0x00, 0x00, 0x03, 0x02, 0x00, 0x00},
     {{1, 1, 1}, {2, 2, 2}}},
    {"rle4_runs_absolute_moves_end",
     4, 8,
     {0x03, 0x12,                          // row 0: run of 3 pixels alternating 1, 2
      0x00, 0x05, 0xAB, 0xCD, 0xE0, 0x00,  // absolute run of 5 pixels: 3 bytes and a pad byte
      0x00, 0x00,
      0x00, 0x02, 0x02, 0x00,              // row 1: move right 2
      0x02, 0xF7,                          // run of 2: F, 7
      0x00, 0x02, 0x01, 0x01,              // move right 1, down 1
      0x03, 0x99, 0x00, 0x00,              // row 2 resumes at column 5
      0x00, 0x04, 0x12, 0x34,              // row 3: absolute run of 4, even bytes: no pad
      0x00, 0x01},                         // end of bitmap
     {{1, 2, 1, 0xA, 0xB, 0xC, 0xD, 0xE}, {0, 0, 0xF, 7, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 9, 9, 9},
      {1, 2, 3, 4, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 0}}},
    {"rle4_odd_width_and_counts_past_the_row",
     4, 5,
     {0xFF, 0x5A, 0x00, 0x00,                    // run of 255 pixels in a row of 5
      0x00, 0x07, 0x12, 0x34, 0x56, 0x70, 0x00,  // absolute run of 7: 4 bytes, no pad
      0x00, 0x00},
     {{5, 0xA, 5, 0xA, 5}, {1, 2, 3, 4, 5}}},
    // The data ends before the rows do: a read failure, not a guess.
    {"rle8_ends_inside_a_row", 8, 4, {0x02, 0x01}, {}, ST_NOREAD},
    {"rle8_ends_inside_an_absolute_run", 8, 4, {0x00, 0x04, 0x01, 0x02}, {}, ST_NOREAD},
    {"rle8_ends_inside_a_move", 8, 4, {0x00, 0x02, 0x01}, {}, ST_NOREAD},
    {"rle8_missing_end_of_row", 8, 2, {0x02, 0x01, 0x02, 0x02, 0x00, 0x00}, {}, ST_NOREAD},
    {"rle4_ends_inside_an_absolute_run", 4, 8, {0x00, 0x05, 0x12}, {}, ST_NOREAD},
};

class RleFiles : public BmpTest, public ::testing::WithParamInterface<RLECASE> {};

TEST_P(RleFiles, DecodeAsTheCodesSay)
{
    const RLECASE& c = GetParam();
    BMPPARTS s;
    s.width = c.width;
    s.height = int32_t(c.rows.empty() ? 2 : c.rows.size());
    s.bits = c.bits;
    s.compression = c.bits == 8 ? 1 : 2;
    s.palette = c.bits == 8 ? grayEntries(256, 1) : grayEntries(16, 17);
    s.data = c.data;
    std::string file = dir.path("rle.bmp");
    writeFile(file, buildInfoBmp(s));
    LoadResult r = load(file);
    ASSERT_EQ(r.status, c.status);
    if (c.status != 2) return;
    ASSERT_EQ(r.image.pixelClass, c.bits == 8 ? 3 : 2);
    for (size_t k = 0; k < c.rows.size(); ++k) {
        const Bytes& line = r.image.lines[size_t(s.height) - 1 - k];
        Bytes got;
        for (int x = 0; x < c.width; ++x) got.push_back(uint8_t(indexAt(line, r.image.pixelClass, x)));
        EXPECT_EQ(got, c.rows[k]) << "file row " << k;
    }
}

INSTANTIATE_TEST_SUITE_P(Rle, RleFiles, ::testing::ValuesIn(rleCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct ENCODECASE {
    const char* name;
    bool nibbles;
    uint32_t width;
    Bytes pixels;
    Bytes encoded;
};

Bytes repeated(size_t n, uint8_t v) { return Bytes(n, v); }
Bytes cat(std::initializer_list<Bytes> parts)
{
    Bytes r;
    for (const Bytes& p : parts) r.insert(r.end(), p.begin(), p.end());
    return r;
}

const ENCODECASE encodeCases[] = {
    {"rle8_long_run", false, 300, repeated(300, 0x5C), {0xFF, 0x5C, 0x2D, 0x5C, 0x00, 0x00}},
    {"rle8_absolute_odd_padded", false, 5, {1, 2, 3, 4, 5}, {0x00, 0x05, 1, 2, 3, 4, 5, 0x00, 0x00, 0x00}},
    {"rle8_short_pieces_as_runs", false, 5, {1, 2, 3, 3, 3}, {0x01, 1, 0x01, 2, 0x03, 3, 0x00, 0x00}},
    {"rle8_pair_is_not_a_run", false, 2, {7, 7}, {0x01, 7, 0x01, 7, 0x00, 0x00}},
    {"rle8_absolute_at_most_255", false, 256, cat({Bytes{0}, [] {
                                                        Bytes b;
                                                        for (int i = 1; i < 256; ++i) b.push_back(uint8_t(i));
                                                        return b;
                                                    }()}),
     cat({{0x00, 0xFF}, [] {
              Bytes b;
              for (int i = 0; i < 255; ++i) b.push_back(uint8_t(i));
              return b;
          }(),
          {0x00, 0x01, 0xFF, 0x00, 0x00}})},
    {"rle4_long_run", true, 300, repeated(150, 0x55), {0x7E, 0x55, 0x7E, 0x55, 0x30, 0x55, 0x00, 0x00}},
    {"rle4_odd_width_run_and_single", true, 5, {0x12, 0x12, 0x30}, {0x04, 0x12, 0x01, 0x30, 0x00, 0x00}},
    {"rle4_absolute_odd_bytes_padded", true, 6, {0x12, 0x34, 0x56}, {0x00, 0x06, 0x12, 0x34, 0x56, 0x00, 0x00, 0x00}},
    {"rle4_absolute_odd_pixels", true, 3, {0x12, 0x30}, {0x00, 0x03, 0x12, 0x30, 0x00, 0x00}},
};

class RleEncoding : public ::testing::TestWithParam<ENCODECASE> {};

TEST_P(RleEncoding, EncodesThePixelsOnly)
{
    const ENCODECASE& c = GetParam();
    Bytes out(2 * c.pixels.size() + 8, 0xEE);
    uint32_t n = c.nibbles ? encodeRle4Row(c.pixels.data(), c.width, out.data())
                           : encodeRle8Row(c.pixels.data(), c.width, out.data());
    out.resize(n);
    EXPECT_EQ(out, c.encoded);
}

INSTANTIATE_TEST_SUITE_P(Rle, RleEncoding, ::testing::ValuesIn(encodeCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
