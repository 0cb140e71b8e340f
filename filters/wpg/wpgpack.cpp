// Runs of equal bytes become a count with the top bit set and the byte; the
// rest goes out as literals. Runs stop at 126 bytes (127 when the line ends
// one byte later), literals at 125; the last one or two bytes of a line that
// no run takes are written as a short literal.
#include <cstring>

#include "filters/wpg/wpgpack.h"

namespace {

constexpr uint32_t RUN_LIMIT = 126;
constexpr uint32_t LITERAL_LIMIT = 124;

uint32_t literal(const uint8_t* src, uint32_t count, uint8_t* out)
{
    out[0] = uint8_t(count);
    std::memcpy(out + 1, src, count);
    return count + 1;
}

// Equal bytes from i on, at most limit.
uint32_t equalRun(const uint8_t* line, uint32_t i, uint32_t n, uint32_t limit)
{
    uint32_t j = i + 1;
    while (j < n && j - i < limit && line[j] == line[i]) ++j;
    return j - i;
}

}  // namespace

uint32_t PACKWPGLINE(const uint8_t* line, uint16_t n, uint8_t* out)
{
    uint32_t i = 0, w = 0;
    while (i < n) {
        const uint32_t left = n - i;
        if (left <= 2) {
            w += literal(line + i, left, out + w);
            break;
        }
        if (line[i] == line[i + 1]) {
            // A run that reaches the end of the line takes one byte more
            // rather than leaving it as a literal of its own.
            uint32_t run = equalRun(line, i, n, RUN_LIMIT + 1);
            if (run > RUN_LIMIT && run != left) run = RUN_LIMIT;
            out[w++] = uint8_t(0x80 + run);
            out[w++] = line[i];
            i += run;
            continue;
        }
        // A literal ends before the first pair of equal bytes; when only two
        // bytes are left after it, they join it.
        uint32_t j = i;
        while (j - i < LITERAL_LIMIT && j + 1 < n && line[j] != line[j + 1]) {
            if (j + 2 == n) {
                j = n;
                break;
            }
            ++j;
        }
        w += literal(line + i, j - i, out + w);
        i = j;
    }
    return w;
}
