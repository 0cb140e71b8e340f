// Nearest-neighbour stretching of lines of 1-, 3- and 2-byte pixels, and the
// component maps that 16-bit pixels pass through.
#include <cstring>

#include "image/endian.h"
#include "image/scale/scale.h"

namespace {

struct MapState {
    uint8_t red[256];
    uint8_t green[256];
    uint8_t blue[256];
};
MapState maps;

// Calls emit(k, j) for every output pixel k with its source pixel j =
// k * sourceCount / destinationCount. The source position runs in 32.32 fixed
// point with the step rounded up: the excess after k steps stays below
// 2^-17 while a fraction short of the next whole pixel is at least 1 /
// destinationCount > 2^-15, so every j is exact, without a division or a
// carry chain per pixel.
template <typename Emit>
void stretchLine(int16_t sourceCount, int16_t destinationCount, Emit emit)
{
    if (sourceCount <= 0 || destinationCount <= 0) return;
    const uint64_t scaled = uint64_t(sourceCount) << 32;
    const uint64_t step = (scaled + uint64_t(destinationCount) - 1) / uint64_t(destinationCount);
    uint64_t position = 0;
    for (int32_t k = 0; k < destinationCount; ++k) {
        emit(k, int32_t(position >> 32));
        position += step;
    }
}

} // namespace

void STRETCHBYTES(const uint8_t* source, uint8_t* destination, int16_t sourceCount,
                  int16_t destinationCount)
{
    stretchLine(sourceCount, destinationCount,
                [&](int32_t k, int32_t j) { destination[k] = source[j]; });
}

void STRETCHRGB(const uint8_t* source, uint8_t* destination, int16_t sourceCount,
                int16_t destinationCount)
{
    stretchLine(sourceCount, destinationCount, [&](int32_t k, int32_t j) {
        destination[3 * k] = source[3 * j];
        destination[3 * k + 1] = source[3 * j + 1];
        destination[3 * k + 2] = source[3 * j + 2];
    });
}

void SETCOLORMAPS(const uint8_t* redMap, const uint8_t* greenMap, const uint8_t* blueMap)
{
    std::memcpy(maps.red, redMap, sizeof maps.red);
    std::memcpy(maps.green, greenMap, sizeof maps.green);
    std::memcpy(maps.blue, blueMap, sizeof maps.blue);
}

uint16_t MAPPIXEL16(uint16_t pixel)
{
    const uint16_t r = maps.red[(pixel >> 10 & 31) * 8] >> 3;
    const uint16_t g = maps.green[(pixel >> 5 & 31) * 8] >> 3;
    const uint16_t b = maps.blue[(pixel & 31) * 8] >> 3;
    return uint16_t(r << 10 | g << 5 | b);
}

void STRETCHMAP16(const uint8_t* source, uint8_t* destination, int16_t sourceCount,
                  int16_t destinationCount)
{
    stretchLine(sourceCount, destinationCount, [&](int32_t k, int32_t j) {
        putLE16(destination + 2 * k, MAPPIXEL16(getLE16(source + 2 * j)));
    });
}
