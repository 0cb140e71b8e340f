// Small GIF files built in the tests, field by field, with code streams
// written code by code so that each case shows exactly what the decoder meets.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/testsupport.h"

namespace giftest {

using vtltest::Bytes;

inline void le16(Bytes& b, int v)
{
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}

// Codes packed least significant bit first, each at its own width.
struct CodeWriter {
    Bytes bytes;
    uint32_t bits = 0;
    int count = 0;
    void put(int code, int width)
    {
        bits |= uint32_t(code) << count;
        count += width;
        while (count >= 8) {
            bytes.push_back(uint8_t(bits));
            bits >>= 8;
            count -= 8;
        }
    }
    Bytes finish()
    {
        if (count > 0) bytes.push_back(uint8_t(bits));
        count = 0;
        return bytes;
    }
};

// Data sub-blocks of at most 255 bytes; terminated unless asked otherwise.
inline Bytes subBlocks(const Bytes& data, bool terminate = true)
{
    Bytes out;
    for (size_t at = 0; at < data.size(); at += 255) {
        size_t n = data.size() - at < 255 ? data.size() - at : 255;
        out.push_back(uint8_t(n));
        out.insert(out.end(), data.begin() + long(at), data.begin() + long(at + n));
    }
    if (terminate) out.push_back(0);
    return out;
}

// Indices as single-byte codes, with a Clear before the table would need a
// wider code, so every code has the width m + 1.
inline Bytes literalCodes(const Bytes& indices, int m, bool withEnd = true)
{
    CodeWriter w;
    int clear = 1 << m, perClear = (1 << m) - 2;
    for (size_t i = 0; i < indices.size(); ++i) {
        if (i % size_t(perClear) == 0) w.put(clear, m + 1);
        w.put(indices[i], m + 1);
    }
    if (withEnd) w.put(clear + 1, m + 1);
    return w.finish();
}

struct GifParts {
    std::string version = "89a";
    int screenWidth = -1, screenHeight = -1;  // -1: the image's size
    int globalEntries = 0;                    // 0: no global table
    uint8_t aspect = 0;
    Bytes beforeImage;                        // extension blocks
    int width = 1, height = 1;
    bool interlaced = false;
    int localEntries = 0;
    int minCodeSize = 8;
    Bytes data;                               // the sub-blocks after the minimum code size
    Bytes after = {';'};
};

// Color table entry k: a color no other entry of the table has.
inline void colorOf(int k, uint8_t rgb[3])
{
    rgb[0] = uint8_t(k);
    rgb[1] = uint8_t(255 - k);
    rgb[2] = uint8_t(k * 7 + 3);
}

inline Bytes colorTable(int entries, int salt)
{
    Bytes t;
    for (int k = 0; k < entries; ++k) {
        uint8_t rgb[3];
        colorOf((k + salt) & 255, rgb);
        t.insert(t.end(), rgb, rgb + 3);
    }
    return t;
}

inline int sizeBits(int entries)
{
    int s = 0;
    while ((2 << s) < entries) ++s;
    return s;
}

inline Bytes buildGif(const GifParts& p)
{
    Bytes b = {'G', 'I', 'F'};
    b.insert(b.end(), p.version.begin(), p.version.end());
    le16(b, p.screenWidth < 0 ? p.width : p.screenWidth);
    le16(b, p.screenHeight < 0 ? p.height : p.screenHeight);
    b.push_back(uint8_t(p.globalEntries ? 0x80 | 0x70 | sizeBits(p.globalEntries) : 0));  // flags
    b.push_back(0);         // background
    b.push_back(p.aspect);  // pixel aspect
    if (p.globalEntries) {
        Bytes t = colorTable(p.globalEntries, 0);
        b.insert(b.end(), t.begin(), t.end());
    }
    b.insert(b.end(), p.beforeImage.begin(), p.beforeImage.end());
    b.push_back(',');
    le16(b, 0);  // left
    le16(b, 0);  // top
    le16(b, p.width);
    le16(b, p.height);
    b.push_back(uint8_t((p.localEntries ? 0x80 | sizeBits(p.localEntries) : 0) | (p.interlaced ? 0x40 : 0)));
    if (p.localEntries) {
        Bytes t = colorTable(p.localEntries, 100);
        b.insert(b.end(), t.begin(), t.end());
    }
    b.push_back(uint8_t(p.minCodeSize));
    b.insert(b.end(), p.data.begin(), p.data.end());
    b.insert(b.end(), p.after.begin(), p.after.end());
    return b;
}

// Graphic control, comment and application extensions as GIF89a writers
// put them before an image.
inline Bytes typicalExtensions()
{
    return {'!', 0xF9, 4, 0x05, 10, 0, 3, 0,                             // graphic control: delay 10, transparent 3
            '!', 0xFE, 5, 'h', 'e', 'l', 'l', 'o', 3, 'a', 'b', 'c', 0,  // comment in two sub-blocks
            '!', 0xFF, 11, 'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0', 3, 1, 0, 0, 0};
}

}  // namespace giftest
