// Error diffusion of 16-bit lines to the indices of an arbitrary palette.
//
// Wanted components, differences and errors are signed bytes and wrap as
// such; the casts to int8_t below are that wrap.
#include <algorithm>
#include <cstdint>

#include "image/scale/cell.h"
#include "image/scale/scale.h"

namespace {

// An index is one byte, so no more entries can be told apart.
constexpr int maxEntries = 256;

struct DiffusionState {
    int8_t* thisLine = nullptr;
    int8_t* nextLine = nullptr;
    const uint8_t* palette = nullptr;
    int16_t entries = 0;
};
DiffusionState diffusion;

// The target palette split by component for the search of one line.
struct Targets {
    uint8_t red[maxEntries];
    uint8_t green[maxEntries];
    uint8_t blue[maxEntries];
    int count;
};

inline int32_t square(int8_t v) { return int32_t(v) * v; }

// The entry nearest to (r, g, b), the later one among equals. Each candidate
// is ranked by sum * 256 + (255 - entry), so the smallest rank is the
// smallest sum and then the highest entry. The best starts above any possible
// sum, so a palette with no entry within 10000 still gives its nearest; sums
// reach 3 * 128 * 128 and ranks 2^24, both safe in 32 bits.
int nearestEntry(const Targets& t, int8_t r, int8_t g, int8_t b)
{
    int32_t best = INT32_MAX;
    for (int e = 0; e < t.count; ++e) {
        const int32_t sum = square(int8_t(r - t.red[e])) + square(int8_t(g - t.green[e])) +
                            square(int8_t(b - t.blue[e]));
        best = std::min(best, sum << 8 | (255 - e));
    }
    return 255 - (best & 255);
}

inline void subtract(int8_t* at, int v) { *at = int8_t(*at - v); }

} // namespace

void SETDIFFUSION(int8_t* thisLine, int8_t* nextLine, const uint8_t* palette, int16_t entries)
{
    diffusion.thisLine = thisLine;
    diffusion.nextLine = nextLine;
    diffusion.palette = palette;
    diffusion.entries = entries;
}

void DIFFUSELINE(const uint8_t* source, uint8_t* destination, int16_t count)
{
    if (count <= 0) return;
    int8_t* cur = diffusion.thisLine;
    int8_t* next = diffusion.nextLine;
    // The slot past the line takes errors too; it is handed on and cleared
    // with the rest so it never builds up.
    for (int k = 0; k < 3 * (count + 1); ++k) {
        cur[k] = next[k];
        next[k] = 0;
    }
    Targets t;
    t.count = std::clamp<int>(diffusion.entries, 0, maxEntries);
    if (t.count == 0) {
        std::fill(destination, destination + count, uint8_t(0));
        return;
    }
    for (int e = 0; e < t.count; ++e) {
        t.red[e] = diffusion.palette[3 * e];
        t.green[e] = diffusion.palette[3 * e + 1];
        t.blue[e] = diffusion.palette[3 * e + 2];
    }
    for (int i = 0; i < count; ++i) {
        const uint16_t w = scalecell::pixel16(source, i);
        // The 5-bit components doubled, 0 to 62, to meet the palette's scale.
        const int doubled[3] = {w >> 9 & 0x3E, w >> 4 & 0x3E, w << 1 & 0x3E};
        int8_t wanted[3];
        for (int c = 0; c < 3; ++c) wanted[c] = int8_t(doubled[c] - cur[3 * i + c]);
        const int entry = nearestEntry(t, wanted[0], wanted[1], wanted[2]);
        const uint8_t target[3] = {t.red[entry], t.green[entry], t.blue[entry]};
        for (int c = 0; c < 3; ++c) {
            const int8_t error = int8_t(wanted[c] - target[c]);
            const int8_t half = int8_t(error >> 1);
            const int8_t quarter = int8_t(half >> 1);
            subtract(cur + 3 * (i + 1) + c, half);
            subtract(next + 3 * i + c, quarter);
            subtract(next + 3 * (i + 1) + c, quarter);
        }
        destination[i] = uint8_t(entry);
    }
}
