// Writes the three dither table files into a folder:
//   dithertables DIR
// Every 12-bit color cell (r4, g4, b4) stands for the color (17 r4, 17 g4,
// 17 b4), so that the darkest and lightest cells are exact black and white.
// A cell's pattern is a mix of palette colors whose average is close to
// that color, laid out in Bayer order so that flat areas show an even
// texture rather than clumps.
//   vtl4x4a.pal  4x4 of 0 (black) or 15 (white) by the cell's brightness
//   vtl4x4b.pal  4x4 of indices into the 16-color table B (the viewer's
//                default colors)
//   vtl2x2c.pal  2x2 of indices into the 232 cube-and-grays colors
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "effects/reduce/fixedpalettes.h"

namespace {

using Color = std::array<double, 3>;

constexpr int cellCount = 4096;
constexpr int bayer4[16] = {0, 8, 2, 10, 12, 4, 14, 6, 3, 11, 1, 9, 15, 7, 13, 5};
constexpr int bayer2[4] = {0, 2, 3, 1};

Color cellColor(int cell)
{
    return {17.0 * (cell >> 8), 17.0 * (cell >> 4 & 15), 17.0 * (cell & 15)};
}

double brightness(const Color& c)
{
    return (3 * c[0] + 6 * c[1] + c[2]) / 10;
}

double distance2(const Color& a, const Color& b)
{
    double d = 0;
    for (int k = 0; k < 3; ++k) d += (a[k] - b[k]) * (a[k] - b[k]);
    return d;
}

int nearest(const std::vector<Color>& palette, const Color& c)
{
    int best = 0;
    for (int i = 1; i < int(palette.size()); ++i)
        if (distance2(palette[size_t(i)], c) < distance2(palette[size_t(best)], c)) best = i;
    return best;
}

// n palette indices whose average approaches the goal: each choice aims at
// the goal plus the error the earlier choices left, scaled by `push`.
std::vector<int> mixFor(const std::vector<Color>& palette, const Color& goal, int n, double push)
{
    std::vector<int> mix;
    Color error{};
    for (int i = 0; i < n; ++i) {
        Color aim;
        for (int k = 0; k < 3; ++k) aim[k] = goal[k] + error[k] * push;
        const int e = nearest(palette, aim);
        mix.push_back(e);
        for (int k = 0; k < 3; ++k) error[k] += goal[k] - palette[size_t(e)][k];
    }
    return mix;
}

Color average(const std::vector<Color>& palette, const std::vector<int>& mix)
{
    Color a{};
    for (int e : mix)
        for (int k = 0; k < 3; ++k) a[k] += palette[size_t(e)][k] / double(mix.size());
    return a;
}

// The mix with the closest average over a few pushes; among equally close
// ones the one with the least spread. Sorted dark to light, so that the
// Bayer order spreads the light pixels evenly.
std::vector<int> bestMix(const std::vector<Color>& palette, const Color& goal, int n)
{
    std::vector<int> best;
    double bestScore = 1e300;
    for (double push : {0.5, 0.75, 1.0}) {
        std::vector<int> mix = mixFor(palette, goal, n, push);
        double spread = 0;
        for (int e : mix) spread += distance2(palette[size_t(e)], goal) / n;
        const double score = distance2(average(palette, mix), goal) + 1e-3 * spread;
        if (score < bestScore) {
            bestScore = score;
            best = mix;
        }
    }
    std::stable_sort(best.begin(), best.end(), [&](int a, int b) {
        return brightness(palette[size_t(a)]) < brightness(palette[size_t(b)]);
    });
    return best;
}

// A 4x4 pattern (values by Bayer rank) into a cell of 8 bytes: row r in
// bytes 2r and 2r + 1, even columns in the high nibble.
void putCell4x4(std::vector<uint8_t>& out, int cell, const int (&byRank)[16])
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            const int v = byRank[bayer4[4 * r + c]] & 15;
            uint8_t& b = out[size_t(8 * cell + 2 * r + c / 2)];
            b = uint8_t(c % 2 == 0 ? (b & 0x0F) | v << 4 : (b & 0xF0) | v);
        }
}

std::vector<uint8_t> monoTable()
{
    std::vector<uint8_t> out(size_t(8) * cellCount);
    for (int cell = 0; cell < cellCount; ++cell) {
        // As many white pixels of 16 as the brightness asks for.
        const int whites = int(brightness(cellColor(cell)) * 16 / 255 + 0.5);
        int byRank[16];
        for (int k = 0; k < 16; ++k) byRank[k] = k < 16 - whites ? 0 : 15;
        putCell4x4(out, cell, byRank);
    }
    return out;
}

std::vector<Color> paletteOf(const uint8_t* rgb, int count)
{
    std::vector<Color> p;
    for (int i = 0; i < count; ++i) p.push_back({double(rgb[3 * i]), double(rgb[3 * i + 1]), double(rgb[3 * i + 2])});
    return p;
}

std::vector<uint8_t> colorTable()
{
    uint8_t rgb[48];
    for (int i = 0; i < 48; ++i) rgb[i] = vtlred::widen63(vtlred::table16B[size_t(i)]);
    const std::vector<Color> palette = paletteOf(rgb, 16);
    std::vector<uint8_t> out(size_t(8) * cellCount);
    for (int cell = 0; cell < cellCount; ++cell) {
        const std::vector<int> mix = bestMix(palette, cellColor(cell), 16);
        int byRank[16];
        for (int k = 0; k < 16; ++k) byRank[k] = mix[size_t(k)];
        putCell4x4(out, cell, byRank);
    }
    return out;
}

std::vector<uint8_t> cubeTable()
{
    const std::vector<Color> palette = paletteOf(vtlred::cubeAndGrays.data(), vtlred::cubeAndGraysCount);
    std::vector<uint8_t> out(size_t(4) * cellCount);
    for (int cell = 0; cell < cellCount; ++cell) {
        const std::vector<int> mix = bestMix(palette, cellColor(cell), 4);
        // Byte k: bit 0 the column, bit 1 the row.
        for (int k = 0; k < 4; ++k) out[size_t(4 * cell + k)] = uint8_t(mix[size_t(bayer2[k])]);
    }
    return out;
}

bool write(const std::string& path, const std::vector<uint8_t>& bytes)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: dithertables DIR\n");
        return 2;
    }
    const std::string dir = std::string(argv[1]) + "/";
    const bool ok = write(dir + vtlred::tableFileNames[1], monoTable()) &&
                    write(dir + vtlred::tableFileNames[2], colorTable()) &&
                    write(dir + vtlred::tableFileNames[3], cubeTable());
    if (!ok) std::fprintf(stderr, "dithertables: cannot write into %s\n", argv[1]);
    return ok ? 0 : 1;
}
