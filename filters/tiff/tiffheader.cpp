// CHECKHEADER: the TIFF header, the first image file directory, the palette
// and the pixel class.
#include <cstring>

#include "filters/tiff/tiffread.h"
#include "image/endian.h"
#include "platform/kernel/kernel.h"

TIFFREADER rd;

namespace {

constexpr uint16_t TYPE_SHORT = 3;
constexpr uint16_t TYPE_LONG = 4;
constexpr uint16_t TYPE_RATIONAL = 5;
constexpr uint32_t DOS_EPS_MAGIC = 0xC6D3D0C5;

struct ENTRY {
    uint16_t tag;
    uint16_t type;
    uint32_t count;
    uint8_t field[4];
};

// What the directory said beyond the reader's state; tables are read after
// the last entry, when the strip count is known.
struct DIRECTORY {
    bool broken;  // a recognised entry with a wrong type or count
    bool haveWidth, haveHeight;
    ENTRY stripOffsets, stripBytes, colorMap, grayCurve;
    bool haveStripOffsets, haveStripBytes, haveColorMap, haveGrayCurve;
    uint32_t xRes[2], yRes[2];
};

uint16_t get16(const uint8_t* p) { return rd.bigEndian ? getBE16(p) : getLE16(p); }
uint32_t get32(const uint8_t* p) { return rd.bigEndian ? getBE32(p) : getLE32(p); }

uint32_t typeSize(uint16_t type) { return type == TYPE_SHORT ? 2 : type == TYPE_LONG ? 4 : 8; }

// Reads the first n values of an entry (SHORT or LONG, or the 2 LONGs of
// each RATIONAL) into out, from the value field or from the file.
bool readValues(const ENTRY& e, uint32_t n, uint32_t* out)
{
    uint32_t size = e.type == TYPE_SHORT ? 2 : 4;
    uint32_t values = e.type == TYPE_RATIONAL ? 2 * n : n;
    if (uint64_t(typeSize(e.type)) * e.count <= 4) {
        for (uint32_t i = 0; i < values; ++i) out[i] = size == 2 ? get16(e.field + 2 * i) : get32(e.field);
        return true;
    }
    int64_t at = int64_t(rd.base) + get32(e.field);
    if (at > INT32_MAX || GSEEK(fs.readHandle, int32_t(at), 0) != at) return false;
    uint8_t chunk[512];
    for (uint32_t i = 0; i < values;) {
        uint32_t take = values - i < 512 / size ? values - i : 512 / size;
        if (GREAD(fs.readHandle, chunk, uint16_t(take * size)) != take * size) return false;
        for (uint32_t k = 0; k < take; ++k, ++i) out[i] = size == 2 ? get16(chunk + k * size) : get32(chunk + k * size);
    }
    return true;
}

bool typeIs(const ENTRY& e, uint16_t a, uint16_t b = 0) { return e.type == a || (b != 0 && e.type == b); }

// Checks one entry against its allowed types and counts and keeps its value.
bool takeEntry(const ENTRY& e, DIRECTORY& d)
{
    auto one = [&](uint16_t a, uint16_t b = 0) { return typeIs(e, a, b) && e.count == 1; };
    auto any = [&](uint16_t a, uint16_t b = 0) { return typeIs(e, a, b) && e.count > 0; };
    uint32_t v[4] = {};
    auto value = [&](uint32_t n) { return readValues(e, n, v); };
    switch (e.tag) {
    case 254: case 292: case 293: // NewSubfileType, Group3Options, Group4Options
        if (!one(TYPE_LONG)) return false;
        if (e.tag == 292) rd.group3 = get32(e.field);
        return true;
    case 255: case 290: case 296: case 300:  // SubfileType, the response units, ResolutionUnit
        return one(TYPE_SHORT);
    case 256: case 257:
        if (!one(TYPE_SHORT, TYPE_LONG)) return false;
        value(1);
        (e.tag == 256 ? rd.width : rd.height) = v[0];
        (e.tag == 256 ? d.haveWidth : d.haveHeight) = true;
        return true;
    case 258:
        if (!typeIs(e, TYPE_SHORT) || e.count < 1 || e.count > 4) return false;
        if (!value(e.count)) return false;
        for (int i = 0; i < 4; ++i) rd.bits[i] = uint16_t(v[i]);
        return true;
    case 259: case 262: case 266: case 277: case 284: case 317:
        if (!one(TYPE_SHORT)) return false;
        value(1);
        (e.tag == 259   ? rd.compression
         : e.tag == 262 ? rd.photometric
         : e.tag == 266 ? rd.fillOrder
         : e.tag == 277 ? rd.samples
         : e.tag == 284 ? rd.planar
                        : rd.predictor) = uint16_t(v[0]);
        return true;
    case 273: case 279:
        if (!any(TYPE_SHORT, TYPE_LONG)) return false;
        (e.tag == 273 ? d.stripOffsets : d.stripBytes) = e;
        (e.tag == 273 ? d.haveStripOffsets : d.haveStripBytes) = true;
        return true;
    case 278:
        if (!one(TYPE_SHORT, TYPE_LONG)) return false;
        value(1);
        rd.rowsPerStrip = v[0];
        return true;
    case 282: case 283:
        if (!one(TYPE_RATIONAL)) return false;
        return readValues(e, 1, e.tag == 282 ? d.xRes : d.yRes);
    case 291: case 320:
        if (!any(TYPE_SHORT)) return false;
        (e.tag == 291 ? d.grayCurve : d.colorMap) = e;
        (e.tag == 291 ? d.haveGrayCurve : d.haveColorMap) = true;
        return true;
    case 301:
        return any(TYPE_SHORT);
    case 321:
        return typeIs(e, TYPE_SHORT) && e.count == 2;
    default:
        return true;
    }
}

void setDefaults(DIRECTORY& d)
{
    std::memset(&d, 0, sizeof d);
    rd.width = rd.height = 0;
    rd.bits[0] = 1;
    rd.bits[1] = rd.bits[2] = rd.bits[3] = 0;
    rd.compression = COMP_NONE;
    rd.photometric = 1;
    rd.fillOrder = 1;
    rd.samples = 1;
    rd.planar = 1;
    rd.predictor = 1;
    rd.rowsPerStrip = 0xFFFFFFFF;
    rd.group3 = 0;
    d.xRes[0] = d.yRes[0] = 300;
    d.xRes[1] = d.yRes[1] = 1;
}

// Reads the whole directory (it may be larger than the read buffer) and
// every entry of it.
int16_t readDirectory(int64_t at, DIRECTORY& d)
{
    setDefaults(d);
    if (at > INT32_MAX || !READAT(int32_t(at))) return ST_BADFORMAT;
    uint8_t countBytes[2];
    if (!readBytes(countBytes, 2)) return ST_BADFORMAT;
    uint32_t count = get16(countBytes);
    uint8_t* entries = BLOCKALLOC(count * 12 + 1);
    if (!entries) return ST_NOMEMORY;
    bool ok = readBytes(entries, count * 12);
    for (uint32_t i = 0; ok && i < count; ++i) {
        const uint8_t* p = entries + 12 * i;
        ENTRY e{get16(p), get16(p + 2), get32(p + 4), {p[8], p[9], p[10], p[11]}};
        if (!takeEntry(e, d)) d.broken = true;
    }
    BLOCKFREE(entries);
    return ok ? 1 : ST_BADFORMAT;
}

// The strip tables: as many entries as the height needs.
int16_t readStrips(DIRECTORY& d)
{
    uint32_t rows = rd.rowsPerStrip;
    if (rows == 0) return ST_BADFORMAT;
    rd.strips = rows >= rd.height ? 1 : (rd.height + rows - 1) / rows;
    if (d.stripOffsets.count < rd.strips) return ST_BADFORMAT;
    rd.stripOffsets = reinterpret_cast<uint32_t*>(BLOCKALLOC(4 * (rd.strips + 1)));
    if (!rd.stripOffsets) return ST_NOMEMORY;
    if (!readValues(d.stripOffsets, rd.strips, rd.stripOffsets)) return ST_BADFORMAT;
    rd.stripBytes = nullptr;
    // Byte counts only bound the strips; a short or broken table is left out.
    if (d.haveStripBytes && d.stripBytes.count >= rd.strips) {
        rd.stripBytes = reinterpret_cast<uint32_t*>(BLOCKALLOC(4 * (rd.strips + 1)));
        if (!rd.stripBytes) return ST_NOMEMORY;
        if (!readValues(d.stripBytes, rd.strips, rd.stripBytes)) return ST_BADFORMAT;
    }
    return 1;
}

// Reads the first n values of a SHORT table into out.
bool readTable(const ENTRY& e, uint32_t n, uint16_t* out)
{
    uint32_t v[768];
    if (!readValues(e, n, v)) return false;
    for (uint32_t i = 0; i < n; ++i) out[i] = uint16_t(v[i]);
    return true;
}

void setGray(int j, uint8_t v) { std::memset(fs.filterPalette + 3 * j, v, 3); }

// The palette the photometric interpretation calls for; n entries.
int16_t buildPalette(const DIRECTORY& d, int n)
{
    auto& im = fs.filterImage;
    uint16_t table[768];
    switch (rd.photometric) {
    case 0: case 1: case 4:
        if (d.haveGrayCurve) {
            if (d.grayCurve.count < uint32_t(n) || !readTable(d.grayCurve, uint32_t(n), table)) return ST_BADFORMAT;
            uint16_t lo = 0xFFFF, hi = 0;
            for (int j = 0; j < n; ++j) {
                lo = table[j] < lo ? table[j] : lo;
                hi = table[j] > hi ? table[j] : hi;
            }
            if (hi == 0) return ST_BADFORMAT;
            for (int j = 0; j < n; ++j) setGray(j, uint8_t(255 - (uint32_t(table[j] - lo) * 255) / hi));
        } else {
            for (int j = 0; j < n; ++j) {
                uint8_t v = uint8_t(255 * j / (n - 1));
                setGray(j, rd.photometric == 1 ? v : uint8_t(255 - v));
            }
        }
        break;
    case 3:
        if (!d.haveColorMap || d.colorMap.count < uint32_t(3 * n) || !readTable(d.colorMap, uint32_t(3 * n), table))
            return ST_BADFORMAT;
        for (int j = 0; j < n; ++j)
            for (int c = 0; c < 3; ++c) fs.filterPalette[3 * j + c] = uint8_t(table[c * n + j] >> 8);
        break;
    default:
        return ST_UNSUPPORTED;
    }
    im.paletteCount = int16_t(n);
    return 1;
}

// Pixel class and line geometry from the sample layout; refuses layouts
// that would load with wrong pixels.
int16_t decideClass(const DIRECTORY& d)
{
    auto& im = fs.filterImage;
    uint32_t bps = rd.bits[0];
    if (bps == 0) return ST_BADFORMAT;
    if (bps > 8) return ST_UNSUPPORTED;
    if (rd.photometric == 2) {
        // A single BitsPerSample value stands for every sample.
        auto eight = [](uint16_t b) { return b == 8 || b == 0; };
        if (rd.samples != 3 || rd.bits[0] != 8 || !eight(rd.bits[1]) || !eight(rd.bits[2])) return ST_UNSUPPORTED;
        if (rd.planar != 1) return ST_UNSUPPORTED;
        im.pixelClass = CLASS_RGB24;
        im.paletteCount = 0;
    } else {
        if (rd.samples != 1) return ST_UNSUPPORTED;
        int16_t built = buildPalette(d, 1 << bps);
        if (built != 1) return built;
        im.pixelClass = bps == 1 ? CLASS_MONO : bps <= 4 ? CLASS_NIBBLE : CLASS_INDEX;
    }
    rd.rowBytes = (rd.width * bps * rd.samples + 7) / 8;
    rd.lineBytes = uint32_t(bytesForClass(im.pixelClass, int32_t(rd.width)));
    rd.unpack = bps != 1 && bps != 4 && bps != 8;
    rd.codedBytes = rd.rowBytes + (rd.compression == COMP_WORDALIGNED ? rd.rowBytes & 1 : 0);
    return 1;
}

// Codings the decoders handle in full; the rest would load wrong.
int16_t checkCoding()
{
    switch (rd.compression) {
    case COMP_FAX_MH: case COMP_FAX_G3:
        // Two-dimensional and uncompressed-mode lines are not decoded.
        if (rd.bits[0] != 1 || (rd.compression == COMP_FAX_G3 && (rd.group3 & 3) != 0)) return ST_UNSUPPORTED;
        return 1;
    case COMP_LZW:
        if (rd.predictor == 1) return 1;
        return rd.predictor == 2 && rd.bits[0] == 8 && rd.samples <= 4 ? 1 : ST_UNSUPPORTED;
    case COMP_NONE: case COMP_WORDALIGNED: case COMP_PACKBITS:
        return 1;
    default:
        return ST_UNSUPPORTED;
    }
}

// A ratio of two resolutions as aspect terms that fit 16 bits.
void setAspect(const DIRECTORY& d)
{
    auto& im = fs.filterImage;
    uint32_t x = d.xRes[0] / d.xRes[1], y = d.yRes[0] / d.yRes[1];
    if (x == 0 || y == 0) x = y = 1;
    uint32_t g = GCD(x, y);
    if (x > 32767 || y > 32767) x /= g, y /= g;
    while (x > 32767 || y > 32767) x = (x + 1) / 2, y = (y + 1) / 2;
    im.xAspect = int16_t(x);
    im.yAspect = int16_t(y);
}

int16_t parse()
{
    if (!READAHEAD(4)) return ST_BADFORMAT;
    rd.base = 0;
    if (getLE32(fs.readBuffer) == DOS_EPS_MAGIC) {
        if (!READAHEAD(24)) return ST_BADFORMAT;
        uint32_t at = getLE32(fs.readBuffer + 20);
        if (at > INT32_MAX || !READAT(int32_t(at))) return ST_BADFORMAT;
        rd.base = int32_t(at);
    }
    if (!READAHEAD(8)) return ST_BADFORMAT;
    const uint8_t* h = fs.readBuffer + fs.readPos;
    if (h[0] != h[1] || (h[0] != 'I' && h[0] != 'M')) return ST_BADFORMAT;
    rd.bigEndian = h[0] == 'M';
    if (get16(h + 2) != 42) return ST_BADFORMAT;
    uint32_t first = get32(h + 4);
    if (first == 0) return ST_BADFORMAT;
    DIRECTORY d;
    int16_t s = readDirectory(int64_t(rd.base) + first, d);
    if (s != 1) return s;
    if (d.broken || !d.haveWidth || !d.haveHeight || !d.haveStripOffsets) return ST_BADFORMAT;
    if (d.xRes[1] == 0 || d.yRes[1] == 0) return ST_BADFORMAT;
    if (rd.width == 0 || rd.height == 0) return ST_BADFORMAT;
    if (rd.width > 32767 || rd.height > 32767) return ST_UNSUPPORTED;
    if ((s = readStrips(d)) != 1 || (s = decideClass(d)) != 1 || (s = checkCoding()) != 1) return s;
    auto& im = fs.filterImage;
    im.width = int16_t(rd.width);
    im.height = int16_t(rd.height);
    im.palette = fs.filterPalette;
    setAspect(d);
    return 1;
}

}  // namespace

int16_t CHECKHEADER()
{
    std::memset(&rd, 0, sizeof rd);
    int16_t s = parse();
    return s == 1 ? 1 : SETSTATUS(s);
}
