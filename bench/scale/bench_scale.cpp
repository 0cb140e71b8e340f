// Cost of each line routine on a 4096-pixel line, in ns per pixel ("ns/px"
// is reported in seconds per pixel: 1.2n means 1.2 ns). memcpy is the limit
// for COPYBYTES.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

#include "image/scale/scale.h"

namespace {

constexpr int16_t pixels = 4096;
using Bytes = std::vector<uint8_t>;

Bytes noise(size_t n, uint32_t seed)
{
    std::mt19937 rng(seed);
    Bytes b(n);
    for (auto& v : b) v = uint8_t(rng());
    return b;
}

// Class-4 pixels never 0xFFFF, so no pixel takes the white escape.
Bytes line16(uint32_t seed)
{
    Bytes b = noise(2 * pixels, seed);
    for (size_t i = 1; i < b.size(); i += 2) b[i] &= 0x7F;
    return b;
}

void perPixel(benchmark::State& state, int count = pixels)
{
    state.counters["ns/px"] = benchmark::Counter(
        count, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_memcpy(benchmark::State& state)
{
    Bytes src = noise(pixels, 1), dst(pixels);
    for (auto _ : state) {
        std::memcpy(dst.data(), src.data(), pixels);
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    perPixel(state);
}
BENCHMARK(BM_memcpy);

void BM_COPYBYTES(benchmark::State& state)
{
    Bytes src = noise(pixels, 1), dst(pixels);
    for (auto _ : state) {
        COPYBYTES(src.data(), dst.data(), pixels);
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    perPixel(state);
}
BENCHMARK(BM_COPYBYTES);

void BM_FILLBYTES(benchmark::State& state)
{
    Bytes dst(pixels);
    for (auto _ : state) {
        FILLBYTES(dst.data(), 0x55, pixels);
        benchmark::ClobberMemory();
    }
    perPixel(state);
}
BENCHMARK(BM_FILLBYTES);

void BM_FILLWORDS(benchmark::State& state)
{
    Bytes dst(2 * pixels);
    for (auto _ : state) {
        FILLWORDS(dst.data(), 0x1234, pixels);
        benchmark::ClobberMemory();
    }
    perPixel(state);
}
BENCHMARK(BM_FILLWORDS);

// Stretches from 4096 source pixels to state.range(0) output pixels; the cost
// is per output pixel.
template <void (*Stretch)(const uint8_t*, uint8_t*, int16_t, int16_t), int Size>
void BM_stretch(benchmark::State& state)
{
    const auto out = int16_t(state.range(0));
    Bytes src = noise(Size * pixels, 2), dst(Size * out);
    uint8_t map[256];
    for (int i = 0; i < 256; ++i) map[i] = uint8_t(255 - i);
    SETCOLORMAPS(map, map, map);
    for (auto _ : state) {
        Stretch(src.data(), dst.data(), pixels, out);
        benchmark::ClobberMemory();
    }
    perPixel(state, out);
}
BENCHMARK(BM_stretch<STRETCHBYTES, 1>)->Name("BM_STRETCHBYTES")->Arg(4096)->Arg(2731)->Arg(6144);
BENCHMARK(BM_stretch<STRETCHRGB, 3>)->Name("BM_STRETCHRGB")->Arg(4096)->Arg(2731)->Arg(6144);
BENCHMARK(BM_stretch<STRETCHMAP16, 2>)->Name("BM_STRETCHMAP16")->Arg(4096)->Arg(2731)->Arg(6144);

template <void (*Planes)(const uint8_t*, uint8_t*, int16_t, int16_t), int Count>
void BM_planes(benchmark::State& state)
{
    constexpr int16_t stride = pixels / 8;
    Bytes src = noise(pixels, 3), dst(Count * stride);
    for (auto _ : state) {
        Planes(src.data(), dst.data(), stride, pixels);
        benchmark::ClobberMemory();
    }
    perPixel(state);
}
BENCHMARK(BM_planes<MAKEPLANES4, 4>)->Name("BM_MAKEPLANES4");
BENCHMARK(BM_planes<MAKEPLANES3INV, 3>)->Name("BM_MAKEPLANES3INV");
BENCHMARK(BM_planes<MAKEPLANES8, 8>)->Name("BM_MAKEPLANES8");

// Dither routines, with the repeat count as the argument; the cost is per
// input pixel.
template <void (*Dither)(const uint8_t*, uint8_t*, int16_t, int16_t), bool Rgb, int Cell>
void BM_dither(benchmark::State& state)
{
    const auto repeat = int16_t(state.range(0));
    Bytes table = noise(4096 * Cell, 4);
    Bytes src = Rgb ? noise(3 * pixels, 5) : line16(5), dst(pixels * repeat);
    SETDITHER(table.data(), repeat);
    for (auto _ : state) {
        Dither(src.data(), dst.data(), 1, pixels);
        benchmark::ClobberMemory();
    }
    perPixel(state);
}
BENCHMARK(BM_dither<DITHERRGBLINE, true, 4>)->Name("BM_DITHERRGBLINE")->Arg(1)->Arg(2);
BENCHMARK(BM_dither<DITHERLINE, false, 4>)->Name("BM_DITHERLINE")->Arg(1)->Arg(2);
BENCHMARK(BM_dither<DITHERLINE4, false, 8>)->Name("BM_DITHERLINE4")->Arg(1)->Arg(2);

void BM_HALFTONELINE(benchmark::State& state)
{
    Bytes cells = noise(4096 * 8, 6);
    for (auto& v : cells) v &= 0x3F;
    Bytes matrix = noise(16 * 16, 7), src = line16(8), dst(pixels);
    SETHALFTONE(matrix.data(), cells.data(), 16, 0);
    for (auto _ : state) {
        HALFTONELINE(src.data(), dst.data(), 3, 5, pixels);
        benchmark::ClobberMemory();
    }
    perPixel(state);
}
BENCHMARK(BM_HALFTONELINE);

// A search over the whole palette for every pixel: the cost grows with the
// number of entries (the argument).
void BM_DIFFUSELINE(benchmark::State& state)
{
    const auto entries = int16_t(state.range(0));
    Bytes palette = noise(3 * entries, 9);
    for (auto& v : palette) v &= 0x3F;
    std::vector<int8_t> thisLine(3 * (pixels + 1)), nextLine(3 * (pixels + 1));
    Bytes src = line16(10), dst(pixels);
    SETDIFFUSION(thisLine.data(), nextLine.data(), palette.data(), entries);
    for (auto _ : state) {
        DIFFUSELINE(src.data(), dst.data(), pixels);
        benchmark::ClobberMemory();
    }
    perPixel(state);
}
BENCHMARK(BM_DIFFUSELINE)->Arg(2)->Arg(16)->Arg(256);

} // namespace
