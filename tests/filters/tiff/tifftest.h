// The fixture and peer helpers that the TIFF tests share.
#pragma once
#include <string>
#include <vector>

#include "filters/tiff/tiff.h"
#include "tests/support/filterharness.h"

namespace tifftest {

using namespace vtltest;

class Tiff : public FilterTest {
protected:
    Tiff() : FilterTest(".tif") {}
};

// What libtiff decodes (first page only).
inline bool libtiffPicture(const std::string& file, Picture& out)
{
    // tifftopnm writes every page; the first one is at the start.
    return peerPicture({"tifftopnm", "-byrow", file}, out);
}

// Pictures used as sources, 37 x 23 so that no row ends on a byte boundary.
enum class Kind { bilevel, gray16, gray256, colors16, colors256, rgb };

inline Picture makePicture(Kind k, int w = 37, int h = 23)
{
    Picture p{w, h, (k == Kind::colors16 || k == Kind::colors256 || k == Kind::rgb) ? 3 : 1, k == Kind::bilevel ? 1 : k == Kind::gray16 ? 15 : 255};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            switch (k) {
            case Kind::bilevel: p.samples.push_back(uint16_t(((x * x + 3 * y) / 5 + (x > 30)) & 1)); break;
            case Kind::gray16: p.samples.push_back(uint16_t((x + 2 * y) % 16)); break;
            case Kind::gray256: p.samples.push_back(uint16_t((x * 7 + y * 11) % 256)); break;
            case Kind::colors16:
                for (int v : {((x / 3 + y) % 4) * 85, ((x + y / 2) % 2) * 255, (y % 2) * 200}) p.samples.push_back(uint16_t(v));
                break;
            case Kind::colors256:
                for (int v : {((x + y) % 8) * 36, ((x * 3) % 8) * 36, ((y * 5) % 4) * 85}) p.samples.push_back(uint16_t(v));
                break;
            case Kind::rgb:
                for (int v : {(x * 7) % 256, (y * 11) % 256, (x * y) % 256}) p.samples.push_back(uint16_t(v));
                break;
            }
        }
    return p;
}

// A PNM of the picture; gray pictures keep their maxval (so that pnmtotiff
// writes 4-bit samples for maxval 15).
inline Bytes pnmOf(const Picture& p)
{
    if (p.channels != 1 || p.maxval == 1 || p.maxval == 255) return makePnm(p);
    std::string head = "P5 " + std::to_string(p.width) + " " + std::to_string(p.height) + " " + std::to_string(p.maxval) + "\n";
    Bytes b(head.begin(), head.end());
    for (uint16_t v : p.samples) b.push_back(uint8_t(v));
    return b;
}

}  // namespace tifftest
