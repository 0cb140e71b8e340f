// Multi-level halftone of 16-bit lines to color numbers 0 to 7.
#include "image/scale/cell.h"
#include "image/scale/scale.h"

namespace {

struct HalftoneState {
    const uint8_t* matrix = nullptr;
    const uint8_t* cells = nullptr;
    uint8_t width = 0;
    uint8_t second = 0;
};
HalftoneState halftone;

// The level falls by one for each interval the threshold passes in full. The
// widths are never negative, so that is seven minus the number of interval
// ends (running sums of the widths) at or below the threshold, which needs no
// early exit.
inline uint8_t levelOf(const uint8_t* cell, int32_t threshold)
{
    int32_t end = 0;
    int32_t passed = 0;
    for (int k = 0; k < 7; ++k) {
        end += cell[k];
        passed += end <= threshold;
    }
    return uint8_t(7 - passed);
}

} // namespace

void SETHALFTONE(const uint8_t* matrix, const uint8_t* cells, uint8_t width, uint8_t second)
{
    halftone.matrix = matrix;
    halftone.cells = cells;
    halftone.width = width;
    halftone.second = second;
}

void HALFTONELINE(const uint8_t* source, uint8_t* destination, int16_t startColumn, int16_t row,
                  int16_t count)
{
    // Read once: the byte stores could otherwise alias the module state.
    const int width = halftone.width;
    const uint8_t* thresholds = halftone.matrix + row * width;
    const uint8_t* cells = halftone.cells;
    int column = startColumn;
    for (int i = 0; i < count; ++i) {
        const uint8_t* cell = cells + 8 * scalecell::fromWord(scalecell::pixel16(source, i));
        destination[i] = levelOf(cell, thresholds[column]);
        // ">=" keeps a width of 0 on the row's first byte.
        if (++column >= width) column = 0;
    }
}
