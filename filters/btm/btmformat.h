// The BTM layout: a 16-byte header naming the screen mode, then the pixels,
// as bytes or as four bit planes cut into chunks of 16384 bytes.
#pragma once
#include <array>
#include <cstdint>

namespace btm {

constexpr int OFF_HEADER_WORD = 0;
constexpr int OFF_MODE = 3;
constexpr int OFF_VERSION = 4;
constexpr int OFF_DATA_SIZE = 6;
constexpr int OFF_DISPLAY = 12;
constexpr int OFF_FIXED = 13;  // three bytes 16, 1, 0
constexpr int HEADER_BYTES = 16;

constexpr uint32_t CHUNK_BYTES = 16384;
constexpr int PLANES = 4;
// Pixels outside the image on a saved screen.
constexpr uint8_t BACKGROUND_INDEX = 7;

enum class Layout : uint8_t {
    Bytes,   // a byte a pixel, lines top to bottom
    Planar,  // chunks of the four planes in turn, back to back
    Padded,  // the same, every chunk but the file's last taking 16384 bytes
};

struct SCREENMODE {
    uint16_t version;
    uint8_t mode;
    int16_t width;
    int16_t height;
    Layout layout;
    uint16_t colors;     // 16 or 256
    bool lowNibble;      // a byte a pixel, taken modulo 16
};

// The mode of a (version, mode) pair, or null.
const SCREENMODE* FINDMODE(uint16_t version, uint8_t mode);

// Plane geometry of a planar screen.
struct PLANEGEOMETRY {
    uint32_t rowBytes;
    uint32_t planeBytes;
    uint32_t chunks;  // per plane
};
PLANEGEOMETRY PLANESOF(const SCREENMODE& m);
// Bytes chunk c of each plane holds.
uint32_t CHUNKSIZE(const PLANEGEOMETRY& g, uint32_t c);
// File position of chunk c of plane p.
int32_t CHUNKPOSITION(const SCREENMODE& m, const PLANEGEOMETRY& g, uint32_t c, int p);
// The size field of the header.
uint32_t DATASIZE(const SCREENMODE& m);

// 256 entries of red, green, blue.
extern const std::array<uint8_t, 768> BUILTINPALETTE;

// The built-in entry below count nearest to a color: the smallest sum of
// squared differences, a later entry winning a tie, an exact match ending
// the search.
uint8_t NEARESTBUILTIN(const uint8_t* rgb, uint16_t count);

}  // namespace btm
