// PIC files built field by field for the tests, and the pictures they hold.
#pragma once
#include <vector>

#include "image/endian.h"
#include "tests/support/filterharness.h"

namespace pictest {

using vtltest::Bytes;

struct Block {
    uint8_t marker = 0;
    Bytes data;             // run-length data
    uint16_t imageBytes = 0;
    int32_t length = -1;    // the length field; -1: the real one
};

struct PicFile {
    uint16_t width = 1, height = 1;
    uint8_t bits = 8, planes = 1;
    uint8_t videoMode = 0;
    uint16_t paletteType = 0;
    Bytes palette;
    std::vector<Block> blocks;
    int32_t blockCount = -1;  // -1: the real one

    Bytes bytes() const
    {
        Bytes b;
        b.reserve(17 + palette.size() + 2 + 64 * 1024);
        b.resize(17);
        putLE16(&b[0], 0x1234);
        putLE16(&b[2], width);
        putLE16(&b[4], height);
        b[10] = uint8_t((planes - 1) << 4 | bits);
        b[11] = 0xFF;
        b[12] = videoMode;
        putLE16(&b[13], paletteType);
        putLE16(&b[15], uint16_t(palette.size()));
        b.insert(b.end(), palette.begin(), palette.end());
        const uint16_t count = uint16_t(blockCount >= 0 ? blockCount : int32_t(blocks.size()));
        b.push_back(uint8_t(count));
        b.push_back(uint8_t(count >> 8));
        for (const Block& k : blocks) {
            uint8_t h[5];
            putLE16(h, uint16_t(k.length >= 0 ? k.length : int32_t(k.data.size() + 5)));
            putLE16(h + 2, k.imageBytes);
            h[4] = k.marker;
            b.insert(b.end(), h, h + 5);
            b.insert(b.end(), k.data.begin(), k.data.end());
        }
        return b;
    }
};

// Runs of three or more, and every byte equal to the marker, as counted
// runs (16-bit counts past 255); other bytes as themselves.
inline Bytes encodeRuns(const uint8_t* raw, size_t n, uint8_t marker)
{
    Bytes out;
    for (size_t i = 0; i < n;) {
        size_t k = 1;
        while (i + k < n && raw[i + k] == raw[i] && k < 65535) ++k;
        if (k < 3 && raw[i] != marker) {
            out.insert(out.end(), k, raw[i]);
        } else if (k <= 255) {
            out.insert(out.end(), {marker, uint8_t(k), raw[i]});
        } else {
            out.insert(out.end(), {marker, 0, uint8_t(k), uint8_t(k >> 8), raw[i]});
        }
        i += k;
    }
    return out;
}

// One plane's bytes cut into blocks of at most `perBlock` image bytes.
inline std::vector<Block> planeBlocks(const Bytes& plane, size_t perBlock, uint8_t marker)
{
    std::vector<Block> blocks;
    for (size_t at = 0; at < plane.size(); at += perBlock) {
        const size_t n = std::min(perBlock, plane.size() - at);
        blocks.push_back({marker, encodeRuns(plane.data() + at, n, marker), uint16_t(n)});
    }
    return blocks;
}

// Pixel values as the file stores them (before any CGA mapping).
struct Values {
    int width = 0, height = 0;
    std::vector<uint8_t> v;
    uint8_t at(int x, int y) const { return v[size_t(y) * width + x]; }
};

// Runs that reach across lines, a diagonal and noise, below 2^bits.
inline Values pattern(int width, int height, int bits, uint32_t seed = 5)
{
    Values p{width, height, {}};
    const int mask = (1 << bits) - 1;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            seed = seed * 1103515245u + 12345u;
            int v = y < height / 3 ? (y / 2) : (x == y ? mask : x % 9 < 4 ? x + y : int(seed >> 16));
            p.v.push_back(uint8_t(v & mask));
        }
    return p;
}

// The plane rows of all lines, the bottom line first: one plane of `bits`
// bits, or bit `plane` of each value for 1-bit planes.
inline Bytes planeData(const Values& img, int bits, int planes, int plane)
{
    const size_t rowBytes = (size_t(img.width) * (planes == 1 ? bits : 1) + 7) / 8;
    Bytes out;
    for (int y = img.height - 1; y >= 0; --y) {
        Bytes row(rowBytes, 0);
        for (int x = 0; x < img.width; ++x) {
            if (planes == 1) {
                const size_t bit = size_t(x) * bits;
                row[bit / 8] |= uint8_t(img.at(x, y) << (8 - bits - bit % 8));
            } else {
                row[size_t(x) / 8] |= uint8_t(((img.at(x, y) >> plane) & 1) << (7 - x % 8));
            }
        }
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

// A file holding the picture, every plane in blocks of `perBlock` bytes.
inline PicFile picFile(const Values& img, int bits, int planes, uint16_t paletteType, Bytes palette,
                       size_t perBlock = 28000, uint8_t marker = 0xA5)
{
    PicFile f;
    f.width = uint16_t(img.width);
    f.height = uint16_t(img.height);
    f.bits = uint8_t(bits);
    f.planes = uint8_t(planes);
    f.paletteType = paletteType;
    f.palette = std::move(palette);
    for (int p = 0; p < planes; ++p) {
        std::vector<Block> b = planeBlocks(planeData(img, bits, planes, p), perBlock, marker);
        f.blocks.insert(f.blocks.end(), b.begin(), b.end());
    }
    return f;
}

}  // namespace pictest
