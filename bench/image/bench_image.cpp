// The image store against the disk: a large true-colour image stored and read
// back line by line, beside a plain sequential write and read of the same
// bytes in 16 KB chunks, which is as fast as this machine moves them. Also
// shows that storing holds one page block whatever the image height.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

#include <benchmark/benchmark.h>

#include "image/vtlimage.h"
#include "platform/testing.h"

namespace {

std::string scratchFile(const char* name)
{
    static std::string dir = [] {
        const char* base = std::getenv("TMPDIR");
        std::string tmpl = std::string(base && *base ? base : "/tmp") + "/vtlbench.XXXXXX";
        std::vector<char> buf(tmpl.begin(), tmpl.end());
        buf.push_back(0);
        return std::string(mkdtemp(buf.data()) ? buf.data() : "/tmp");
    }();
    return dir + "/" + name;
}

double maxRssMegabytes()
{
    struct rusage ru;
    getrusage(RUSAGE_SELF, &ru);
    return double(ru.ru_maxrss) / 1024.0;
}

using Clock = std::chrono::steady_clock;
double since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

// Megabytes per second of each run kind by image height, for the summary.
struct Rate {
    double bytes = 0, seconds = 0;
    double mbps() const { return seconds > 0 ? bytes / seconds / 1e6 : 0; }
};
std::map<int64_t, Rate> storeRates, readRates, plainWriteRates, plainReadRates;

struct Image {
    uint8_t palette[768] = {};
    uint16_t colorTable16[256] = {};
    std::vector<uint8_t> lineBuffer;
    IMAGEREC rec = {};
    Image(int16_t width, int16_t height) : lineBuffer(size_t(3 * width))
    {
        rec.width = width;
        rec.height = height;
        rec.xAspect = rec.yAspect = 1;
        rec.pixelClass = CLASS_RGB24;
        rec.palette = palette;
        rec.lineBuffer = lineBuffer.data();
        rec.colorTable16 = colorTable16;
    }
};

void BM_ImageStoreRoundTrip(benchmark::State& state)
{
    const auto width = int16_t(state.range(0)), height = int16_t(state.range(1));
    const std::string path = scratchFile("store.vtl");
    std::vector<uint8_t> line(size_t(3 * width), 0x5A), back(line.size());
    Rate& store = storeRates[height];
    Rate& read = readRates[height];
    for (auto _ : state) {
        Image img(width, height);
        auto t = Clock::now();
        if (!CREATEIMAGE(&img.rec, path.c_str())) return state.SkipWithError("CREATEIMAGE failed");
        for (int16_t n = 0; n < height; ++n) {
            line[0] = uint8_t(n);
            if (!STOREIMAGELINE(&img.rec, line.data(), n, CLASS_RGB24)) return state.SkipWithError("store failed");
        }
        if (!CLOSEIMAGE(&img.rec)) return state.SkipWithError("CLOSEIMAGE failed");
        store.seconds += since(t);
        store.bytes += double(height) * double(line.size());

        t = Clock::now();
        if (!OPENIMAGE(&img.rec, path.c_str())) return state.SkipWithError("OPENIMAGE failed");
        for (int16_t n = 0; n < height; ++n) {
            if (!GETIMAGELINE(&img.rec, back.data(), n, CLASS_RGB24) || back[0] != uint8_t(n))
                return state.SkipWithError("read failed");
        }
        CLOSEIMAGE(&img.rec);
        read.seconds += since(t);
        read.bytes += double(height) * double(line.size());
        GDELETE(path.c_str());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * 2 * height * int64_t(line.size()));
    state.counters["store_MBps"] = store.mbps();
    state.counters["read_MBps"] = read.mbps();
}

void BM_PlainWriteRead16K(benchmark::State& state)
{
    const int64_t height = state.range(1), total = height * 3 * state.range(0);
    const std::string path = scratchFile("plain.bin");
    constexpr size_t chunk = 16384;
    std::vector<uint8_t> buf(chunk, 0x5A);
    Rate& wr = plainWriteRates[height];
    Rate& rd = plainReadRates[height];
    for (auto _ : state) {
        auto t = Clock::now();
        int fd = ::open(path.c_str(), O_CREAT | O_TRUNC | O_RDWR | O_CLOEXEC, 0644);
        if (fd < 0) return state.SkipWithError("open failed");
        for (int64_t done = 0; done < total;) {
            size_t n = size_t(std::min<int64_t>(int64_t(chunk), total - done));
            if (::write(fd, buf.data(), n) != ssize_t(n)) return state.SkipWithError("write failed");
            done += int64_t(n);
        }
        wr.seconds += since(t);
        wr.bytes += double(total);

        t = Clock::now();
        ::lseek(fd, 0, SEEK_SET);
        int64_t got = 0;
        for (ssize_t r; (r = ::read(fd, buf.data(), chunk)) > 0;) got += r;
        ::close(fd);
        rd.seconds += since(t);
        rd.bytes += double(got);
        if (got != total) return state.SkipWithError("short read");
        ::unlink(path.c_str());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * 2 * total);
    state.counters["write_MBps"] = wr.mbps();
    state.counters["read_MBps"] = rd.mbps();
}

// Stores a whole image and reports the most page blocks held at any line and
// the process's peak resident size afterwards. Run the small height first:
// the peak must not grow with the larger one.
void BM_StoreMemory(benchmark::State& state)
{
    const auto width = int16_t(state.range(0)), height = int16_t(state.range(1));
    const std::string path = scratchFile("memory.vtl");
    std::vector<uint8_t> line(size_t(3 * width), 0x33);
    int32_t before = vtlGlobalBlockCount(), most = 0;
    for (auto _ : state) {
        Image img(width, height);
        if (!CREATEIMAGE(&img.rec, path.c_str())) return state.SkipWithError("CREATEIMAGE failed");
        for (int16_t n = 0; n < height; ++n) {
            STOREIMAGELINE(&img.rec, line.data(), n, CLASS_RGB24);
            most = std::max(most, vtlGlobalBlockCount() - before);
        }
        CLOSEIMAGE(&img.rec);
        GDELETE(path.c_str());
    }
    if (most != 1) state.SkipWithError("more than one page block held while storing");
    state.counters["blocks_held"] = most;
    state.counters["maxRSS_MB"] = maxRssMegabytes();
}

void imageSizes(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"width", "height"})->Args({5461, 4000})->Args({5461, 20000});
    b->Unit(benchmark::kMillisecond)->UseRealTime();
}

BENCHMARK(BM_StoreMemory)
    ->ArgNames({"width", "height"})
    ->Args({5461, 2000})
    ->Args({5461, 20000})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_PlainWriteRead16K)->Apply(imageSizes);
BENCHMARK(BM_ImageStoreRoundTrip)->Apply(imageSizes);

void printSummary()
{
    for (const auto& [height, store] : storeRates) {
        const Rate& plainW = plainWriteRates[height];
        const Rate& plainR = plainReadRates[height];
        const Rate& rd = readRates[height];
        if (plainW.mbps() <= 0 || plainR.mbps() <= 0) continue;
        // Both directions together, as bytes over the time of both.
        const double round = 2 / (1 / store.mbps() + 1 / rd.mbps());
        const double plain = 2 / (1 / plainW.mbps() + 1 / plainR.mbps());
        std::printf("height %lld: store %.0f MB/s vs plain write %.0f MB/s (%.2f), read %.0f MB/s vs plain read %.0f "
                    "MB/s (%.2f), round trip %.0f vs %.0f MB/s (%.2f)\n",
                    static_cast<long long>(height), store.mbps(), plainW.mbps(), store.mbps() / plainW.mbps(),
                    rd.mbps(), plainR.mbps(), rd.mbps() / plainR.mbps(), round, plain, round / plain);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    printSummary();
    ::rmdir(scratchFile("").c_str());
    return 0;
}
