// Writes the bundled sample images: one of each pixel class (bilevel,
// 16 colors, 256 colors, gray, RGB), as PNG and as PNM, in odd sizes so that
// row padding and partial bytes get exercised. Everything is drawn here.
//   mksamples DIR                 the sample set
//   mksamples --rgb W H FILE.ppm  one large RGB picture (for benchmarks)
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <png.h>
#include <string>
#include <vector>

namespace {

struct Picture {
    int width;
    int height;
    int channels;                  // 1 index or gray, 3 RGB
    std::vector<uint8_t> samples;  // row-major
    std::vector<uint8_t> palette;  // RGB triples for indexed pictures
};

// A picture with something to see: rings, stripes and a diagonal ramp.
double pattern(int x, int y, int w, int h)
{
    double cx = x - w / 2.0, cy = y - h / 2.0;
    double r = std::sqrt(cx * cx + cy * cy);
    double ring = 0.5 + 0.5 * std::cos(r / 3.0);
    double ramp = double(x + y) / double(w + h);
    return 0.6 * ring + 0.4 * ramp;
}

Picture bilevel(int w, int h)
{
    Picture p{w, h, 1, std::vector<uint8_t>(size_t(w) * h), {0, 0, 0, 255, 255, 255}};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) p.samples[size_t(y) * w + x] = pattern(x, y, w, h) > 0.5 ? 1 : 0;
    return p;
}

Picture indexed(int w, int h, int colors)
{
    Picture p{w, h, 1, std::vector<uint8_t>(size_t(w) * h), {}};
    for (int i = 0; i < colors; ++i) {
        double t = double(i) / (colors - 1);
        p.palette.push_back(uint8_t(255 * t));
        p.palette.push_back(uint8_t(255 * (0.5 + 0.5 * std::sin(6.28 * t))));
        p.palette.push_back(uint8_t(255 * (1 - t)));
    }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int v = int(pattern(x, y, w, h) * (colors - 1) + 0.5);
            if (x < w / 8) v = (y * colors / h) % colors;  // a bar of every entry
            p.samples[size_t(y) * w + x] = uint8_t(v);
        }
    return p;
}

Picture gray(int w, int h)
{
    Picture p{w, h, 1, std::vector<uint8_t>(size_t(w) * h), {}};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) p.samples[size_t(y) * w + x] = uint8_t(255 * pattern(x, y, w, h));
    return p;
}

Picture rgb(int w, int h)
{
    Picture p{w, h, 3, std::vector<uint8_t>(size_t(w) * h * 3), {}};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* px = &p.samples[(size_t(y) * w + x) * 3];
            double v = pattern(x, y, w, h);
            px[0] = uint8_t(255 * v);
            px[1] = uint8_t(255 * x / (w > 1 ? w - 1 : 1));
            px[2] = uint8_t(255 * y / (h > 1 ? h - 1 : 1));
        }
    return p;
}

bool writePnm(const std::string& path, const Picture& p, char kind)
{
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    if (kind == '4') {
        std::fprintf(f, "P4\n%d %d\n", p.width, p.height);
        std::vector<uint8_t> row(size_t(p.width + 7) / 8);
        for (int y = 0; y < p.height; ++y) {
            std::fill(row.begin(), row.end(), 0);
            for (int x = 0; x < p.width; ++x)
                if (p.samples[size_t(y) * p.width + x] == 0) row[size_t(x / 8)] |= uint8_t(0x80 >> (x % 8));
            std::fwrite(row.data(), 1, row.size(), f);
        }
    } else {
        std::fprintf(f, "P%c\n%d %d\n255\n", kind, p.width, p.height);
        std::fwrite(p.samples.data(), 1, p.samples.size(), f);
    }
    return std::fclose(f) == 0;
}

bool writePng(const std::string& path, const Picture& p, int depth)
{
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        return false;
    }
    png_init_io(png, f);
    bool indexed = !p.palette.empty();
    int type = p.channels == 3 ? PNG_COLOR_TYPE_RGB : indexed ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_GRAY;
    png_set_IHDR(png, info, png_uint_32(p.width), png_uint_32(p.height), depth, type, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> plte;
    for (size_t i = 0; i + 2 < p.palette.size(); i += 3) plte.push_back({p.palette[i], p.palette[i + 1], p.palette[i + 2]});
    if (indexed) png_set_PLTE(png, info, plte.data(), int(plte.size()));
    png_write_info(png, info);
    if (depth < 8) png_set_packing(png);
    for (int y = 0; y < p.height; ++y)
        png_write_row(png, &p.samples[size_t(y) * p.width * p.channels]);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return std::fclose(f) == 0;
}

int sampleSet(const std::string& dir)
{
    bool ok = writePnm(dir + "/mono-61x43.pbm", bilevel(61, 43), '4') &&
              writePng(dir + "/mono-61x43.png", bilevel(61, 43), 1) &&
              writePng(dir + "/colors16-77x51.png", indexed(77, 51, 16), 4) &&
              writePng(dir + "/colors256-129x97.png", indexed(129, 97, 256), 8) &&
              writePnm(dir + "/gray-101x67.pgm", gray(101, 67), '5') &&
              writePng(dir + "/gray-101x67.png", gray(101, 67), 8) &&
              writePnm(dir + "/rgb-143x89.ppm", rgb(143, 89), '6') &&
              writePng(dir + "/rgb-143x89.png", rgb(143, 89), 8);
    if (!ok) std::fprintf(stderr, "mksamples: cannot write into %s\n", dir.c_str());
    return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 5 && std::string(argv[1]) == "--rgb") {
        int w = std::atoi(argv[2]), h = std::atoi(argv[3]);
        if (w <= 0 || h <= 0) return 2;
        return writePnm(argv[4], rgb(w, h), '6') ? 0 : 1;
    }
    if (argc == 2) return sampleSet(argv[1]);
    std::fprintf(stderr, "usage: mksamples DIR | mksamples --rgb W H FILE.ppm\n");
    return 2;
}
