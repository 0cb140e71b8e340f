// Color reduction against ImageMagick on one picture: for 16 and 256 colors
// and each of our methods, the mean error to the source and the time, with
// ImageMagick's nearest counterpart beside it.
//   bench_reduce PICTURE.ppm DATADIR
// Errors are mean absolute differences per sample (0..255): "pixel" compares
// pixel by pixel, "seen" after a 4x4 box blur of both pictures, which is
// closer to what a dither looks like from a distance. Our time is the
// effect's FXSTART..FXNEXT loop over a work image file; ImageMagick's is the
// whole command, reading and writing PPM included.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "effects/common/fxexports.h"
#include "effects/reduce/reduce.h"
#include "image/vtlimage.h"
#include "platform/platform.h"
#include "tests/support/testsupport.h"

using namespace vtltest;

namespace {

const char* const im = "convert-im6.q16";

double msSince(std::chrono::steady_clock::time_point t)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t).count();
}

bool writeSource(const std::string& path, const Picture& p)
{
    uint8_t palette[768] = {};
    uint16_t table[256] = {};
    IMAGEREC r{};
    r.width = int16_t(p.width);
    r.height = int16_t(p.height);
    r.xAspect = r.yAspect = 1;
    r.pixelClass = CLASS_RGB24;
    r.palette = palette;
    r.colorTable16 = table;
    r.fileHandle = -1;
    if (!CREATEIMAGE(&r, path.c_str())) return false;
    std::vector<uint8_t> line(size_t(p.width) * 3);
    bool ok = true;
    for (int y = 0; y < p.height && ok; ++y) {
        for (size_t i = 0; i < line.size(); ++i) line[i] = uint8_t(p.samples[size_t(y) * line.size() + i]);
        ok = STOREIMAGELINE(&r, line.data(), int16_t(y), CLASS_RGB24);
    }
    return CLOSEIMAGE(&r) && ok;
}

// The work image file as an RGB picture.
bool readResult(const std::string& path, Picture& p)
{
    uint8_t palette[768];
    uint16_t table[256];
    IMAGEREC r{};
    r.palette = palette;
    r.colorTable16 = table;
    if (!OPENIMAGE(&r, path.c_str())) return false;
    p.width = r.width;
    p.height = r.height;
    p.channels = 3;
    p.samples.assign(size_t(r.width) * r.height * 3, 0);
    std::vector<uint8_t> line(size_t(r.width) * 3 + 16);
    bool ok = true;
    for (int y = 0; y < r.height && ok; ++y) {
        ok = GETIMAGELINE(&r, line.data(), int16_t(y), CLASS_RGB24);
        for (size_t i = 0; i < size_t(r.width) * 3; ++i) p.samples[size_t(y) * r.width * 3 + i] = line[i];
    }
    CLOSEIMAGE(&r);
    return ok;
}

Picture blurred(const Picture& p)
{
    Picture b = p;
    for (int y = 0; y + 4 <= p.height; ++y)
        for (int x = 0; x + 4 <= p.width; ++x)
            for (int c = 0; c < 3; ++c) {
                int sum = 0;
                for (int j = 0; j < 4; ++j)
                    for (int i = 0; i < 4; ++i) sum += p.at(x + i, y + j, c);
                b.samples[(size_t(y) * p.width + x) * 3 + c] = uint16_t(sum / 16);
            }
    return b;
}

double meanError(const Picture& a, const Picture& b)
{
    if (a.samples.size() != b.samples.size()) return -1;
    double sum = 0;
    for (size_t i = 0; i < a.samples.size(); ++i) sum += std::abs(int(a.samples[i]) - int(b.samples[i]));
    return sum / double(a.samples.size());
}

struct Score {
    double pixel = -1, seen = -1, ms = -1;
};

Score score(const Picture& source, const Picture& sourceSeen, const Picture& out, double ms)
{
    return {meanError(source, out), meanError(sourceSeen, blurred(out)), ms};
}

LRESULT hostProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

Score ours(const std::string& work, const std::string& dataDir, int16_t type, int16_t method, const Picture& source,
           const Picture& sourceSeen, HWND host)
{
    uint8_t palette[768];
    uint16_t table16[256];
    IMAGEREC src{};
    src.palette = palette;
    src.colorTable16 = table16;
    if (!OPENIMAGE(&src, (work + "/source.vtw").c_str())) return {};
    std::vector<uint8_t> b1(size_t(src.width) * 3 + 16), b2(b1.size()), conv(b1.size()), table(FX_TABLE_BYTES);
    FXSETTINGS settings{};
    FXVALUES values{};
    values.words[2] = type;
    values.words[4] = method;
    const std::string dest = work + "/reduced.vtw";
    const auto start = std::chrono::steady_clock::now();
    FXSETPARAMS(host, 0, &src, &settings, dest.c_str());
    FXSETVALUES(&values);
    FXSETBUFS(b1.data(), b2.data(), conv.data(), table.data(), dataDir.c_str());
    int16_t r = FXSTART();
    while (r == 1) r = FXNEXT();
    const double ms = msSince(start);
    CLOSEIMAGE(&src);
    MSG m;
    while (PeekMessage(&m, 0, 0, 0, PM_REMOVE)) {}
    Picture out;
    if (r != 2 || !readResult(dest, out)) return {};
    return score(source, sourceSeen, out, ms);
}

Score theirs(const std::string& in, const std::string& work, const std::vector<std::string>& options,
             const Picture& source, const Picture& sourceSeen)
{
    std::vector<std::string> argv = {im, in};
    argv.insert(argv.end(), options.begin(), options.end());
    argv.push_back("ppm:" + work + "/im.ppm");
    const auto start = std::chrono::steady_clock::now();
    RunResult rr = run(argv);
    const double ms = msSince(start);
    Picture out;
    if (rr.status != 0 || !parsePnm(readFile(work + "/im.ppm"), out)) return {};
    return score(source, sourceSeen, out, ms);
}

void print(const char* colors, const char* ourName, const Score& a, const std::string& imName, const Score& b)
{
    std::printf("%-6s %-8s %7.2f %7.2f %8.1f   %-32s %7.2f %7.2f %8.1f\n", colors, ourName, a.pixel, a.seen, a.ms,
                imName.c_str(), b.pixel, b.seen, b.ms);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: bench_reduce PICTURE.ppm DATADIR\n");
        return 2;
    }
    const std::string in = argv[1];
    std::string dataDir = argv[2];
    if (dataDir.back() != '/') dataDir += '/';
    Picture source;
    if (!parsePnm(readFile(in), source) || source.channels != 3) {
        std::fprintf(stderr, "bench_reduce: %s is not an RGB PPM\n", argv[1]);
        return 1;
    }
    TempDir work;
    if (!writeSource(work.path("source.vtw"), source)) return 1;
    const Picture sourceSeen = blurred(source);

    WNDCLASS wc{};
    wc.lpfnWndProc = hostProc;
    wc.lpszClassName = "BenchHost";
    RegisterClass(&wc);
    HWND host = CreateWindow("BenchHost", "bench", WS_CAPTION, 0, 0, 100, 100, 0, 0, 0, nullptr);

    struct Row {
        const char* colors;
        int16_t type;
        int16_t method;
        const char* ourName;
        std::string imName;
        std::vector<std::string> imOptions;
    };
    const std::vector<Row> rows = {
        {"16", 2, 251, "diffuse", "-dither FloydSteinberg -colors 16", {"-dither", "FloydSteinberg", "-colors", "16"}},
        {"16", 2, 252, "dither", "-ordered-dither o4x4 (8 colors)", {"-ordered-dither", "o4x4"}},
        {"16", 2, 253, "match", "+dither -colors 16", {"+dither", "-colors", "16"}},
        {"256", 3, 251, "diffuse", "-dither FloydSteinberg -colors 256", {"-dither", "FloydSteinberg", "-colors", "256"}},
        {"256", 3, 252, "dither", "-ordered-dither o4x4,6 (216)", {"-ordered-dither", "o4x4,6"}},
        {"256", 3, 253, "match", "+dither -colors 256", {"+dither", "-colors", "256"}},
    };
    std::printf("%s, %dx%d; mean absolute error per sample (pixel, seen) and ms\n", in.c_str(), source.width,
                source.height);
    std::printf("%-6s %-8s %7s %7s %8s   %-32s %7s %7s %8s\n", "colors", "vtl", "pixel", "seen", "ms", im, "pixel",
                "seen", "ms");
    for (const Row& r : rows)
        print(r.colors, r.ourName, ours(work.dir(), dataDir, r.type, r.method, source, sourceSeen, host), r.imName,
              theirs(in, work.dir(), r.imOptions, source, sourceSeen));
    return 0;
}
