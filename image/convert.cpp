// Conversion of lines between the five pixel classes, gray lines and the
// colour level of an image's palette.
#include <cstring>

#include "image/vtlimage.h"

namespace {

inline int bitAt(const uint8_t* s, int i) { return (s[i >> 3] >> (7 - (i & 7))) & 1; }
inline int nibbleAt(const uint8_t* s, int i) { return (i & 1) ? s[i >> 1] & 0x0F : s[i >> 1] >> 4; }

// The palette index of pixel i of a line of class 1, 2 or 3.
inline int indexAt(const uint8_t* s, int16_t cls, int i)
{
    return cls == 1 ? bitAt(s, i) : cls == 2 ? nibbleAt(s, i) : s[i];
}

void toMono(const uint8_t* s, uint8_t* d, int16_t from, int count)
{
    // Runs front to back and never ahead of the source: in-place safe.
    for (int i = 0; i < count; i += 8) {
        uint8_t b = 0;
        for (int k = 0; k < 8 && i + k < count; ++k) {
            int v = from == 2 ? nibbleAt(s, i + k) : s[i + k];
            b |= uint8_t((v & 1) << (7 - k));
        }
        d[i >> 3] = b;
    }
}

void toNibble(const uint8_t* s, uint8_t* d, int16_t from, int count)
{
    if (from == 1) {
        // Expands: the output outruns the input, so go back to front.
        for (int b = (count + 1) / 2 - 1; b >= 0; --b) {
            int hi = bitAt(s, 2 * b);
            int lo = 2 * b + 1 < count ? bitAt(s, 2 * b + 1) : 0;
            d[b] = uint8_t(hi << 4 | lo);
        }
        return;
    }
    for (int i = 0; i < count; i += 2) {
        uint8_t hi = uint8_t((s[i] & 0x0F) << 4);
        uint8_t lo = i + 1 < count ? uint8_t(s[i + 1] & 0x0F) : 0;
        d[i >> 1] = hi | lo;
    }
}

void toIndex(const uint8_t* s, uint8_t* d, int16_t from, int count)
{
    for (int i = count - 1; i >= 0; --i) d[i] = uint8_t(from == 1 ? bitAt(s, i) : nibbleAt(s, i));
}

void toRgb16(const uint8_t* s, uint8_t* d, int16_t from, int count, const IMAGEREC* image)
{
    if (from == 5) {
        for (int i = 0; i < count; ++i) {
            const uint8_t* p = s + 3 * i;
            uint16_t w = uint16_t((p[0] & 0xF8) << 7 | (p[1] & 0xF8) << 2 | p[2] >> 3);
            d[2 * i] = uint8_t(w);
            d[2 * i + 1] = uint8_t(w >> 8);
        }
        return;
    }
    for (int i = 0; i < count; ++i) {
        uint16_t w = image->colorTable16[indexAt(s, from, i)];
        d[2 * i] = uint8_t(w);
        d[2 * i + 1] = uint8_t(w >> 8);
    }
}

// The class is fixed per call so the pixel loop carries no choice.
template <int16_t Cls>
void paletteToRgb24(const uint8_t* s, uint8_t* d, int count, const uint8_t* palette)
{
    for (int i = 0; i < count; ++i) std::memcpy(d + 3 * i, palette + 3 * indexAt(s, Cls, i), 3);
}

inline uint8_t expand5(int c) { return uint8_t(c << 3 | c >> 2); }

void toRgb24(const uint8_t* s, uint8_t* d, int16_t from, int count, const IMAGEREC* image)
{
    if (from == 4) {
        for (int i = 0; i < count; ++i) {
            uint16_t w = uint16_t(s[2 * i] | s[2 * i + 1] << 8);
            d[3 * i] = expand5((w >> 10) & 31);
            d[3 * i + 1] = expand5((w >> 5) & 31);
            d[3 * i + 2] = expand5(w & 31);
        }
        return;
    }
    switch (from) {
    case 1: paletteToRgb24<1>(s, d, count, image->palette); break;
    case 2: paletteToRgb24<2>(s, d, count, image->palette); break;
    default: paletteToRgb24<3>(s, d, count, image->palette); break;
    }
}

// Gray levels of the palette entries a line of class 1, 2 or 3 can name.
void paletteGrays(const IMAGEREC* image, int16_t cls, uint8_t* g)
{
    int n = cls == 1 ? 2 : cls == 2 ? 16 : 256;
    for (int i = 0; i < n; ++i) {
        const uint8_t* p = image->palette + 3 * i;
        g[i] = uint8_t((3 * p[0] + 6 * p[1] + p[2]) / 10);
    }
}

// A palette line already in the buffer, turned into gray form in place
// through the gray levels of its entries. The result equals taking the line
// as RGB and weighing each pixel.
void paletteToGray(uint8_t* buf, int16_t cls, int width, int16_t form, const uint8_t* g)
{
    switch (form) {
    case 1:
        if (cls == 1) {
            // Each bit keeps, flips or loses its value as its two entries fall.
            uint8_t on = g[1] >= 128 ? 0xFF : 0, off = g[0] >= 128 ? 0xFF : 0;
            int bytes = (width + 7) / 8;
            for (int k = 0; k < bytes; ++k) buf[k] = uint8_t((buf[k] & on) | (~buf[k] & off));
            if (width & 7) buf[bytes - 1] &= uint8_t(0xFF << (8 - (width & 7)));
            break;
        }
        // Shrinks: every byte is written after the pixels it held were read.
        for (int j = 0; j < width; j += 8) {
            uint8_t b = 0;
            for (int k = 0; k < 8 && j + k < width; ++k)
                if (g[indexAt(buf, cls, j + k)] >= 128) b |= uint8_t(0x80 >> k);
            buf[j >> 3] = b;
        }
        break;
    case 2:
        if (cls == 3) {
            for (int j = 0; j < width; j += 2)
                buf[j >> 1] = uint8_t((g[buf[j]] & 0xF0) | (j + 1 < width ? g[buf[j + 1]] >> 4 : 0));
            break;
        }
        // Same size or larger: back to front.
        for (int k = (width + 1) / 2 - 1; k >= 0; --k) {
            int j = 2 * k;
            uint8_t hi = uint8_t(g[indexAt(buf, cls, j)] & 0xF0);
            uint8_t lo = j + 1 < width ? uint8_t(g[indexAt(buf, cls, j + 1)] >> 4) : 0;
            buf[k] = hi | lo;
        }
        break;
    case 3:
        for (int j = width - 1; j >= 0; --j) buf[j] = g[indexAt(buf, cls, j)];
        break;
    default: break;
    }
}

}  // namespace

int16_t CONVERTIMAGE(const uint8_t* source, uint8_t* dest, int16_t sourceClass, int16_t destClass, int16_t count,
                     IMAGEREC* image)
{
    if (sourceClass < 1 || sourceClass > 5 || destClass < 1 || destClass > 5) return 0;
    if (sourceClass == destClass) {
        std::memmove(dest, source, size_t(image->bytesPerLine > 0 ? image->bytesPerLine : 0));
        return 1;
    }
    if (count <= 0) return 1;
    bool fromTrue = sourceClass >= 4;
    switch (destClass) {
    case 1:
        if (!fromTrue) toMono(source, dest, sourceClass, count);
        break;
    case 2:
        if (!fromTrue) toNibble(source, dest, sourceClass, count);
        break;
    case 3:
        if (!fromTrue) toIndex(source, dest, sourceClass, count);
        break;
    case 4: toRgb16(source, dest, sourceClass, count, image); break;
    case 5: toRgb24(source, dest, sourceClass, count, image); break;
    }
    return 1;
}

int16_t GETGRAYLINE(IMAGEREC* image, uint8_t* buffer, int16_t lineNumber, int16_t form)
{
    if (!image || !buffer) return 0;
    int16_t cls = image->pixelClass;
    if (cls >= 1 && cls <= 3 && form >= 1 && form <= 3) {
        // Palette lines need no RGB step: weigh the entries once instead.
        if (!GETIMAGELINE(image, buffer, lineNumber, cls)) return 0;
        uint8_t g[256];
        paletteGrays(image, cls, g);
        paletteToGray(buffer, cls, image->width, form, g);
        return 1;
    }
    // Reading the line in class 5 brings its page in as a line read does.
    if (!GETIMAGELINE(image, buffer, lineNumber, CLASS_RGB24)) return 0;
    int width = image->width;
    auto gray = [&](int j) {
        const uint8_t* p = buffer + 3 * j;
        return (3 * p[0] + 6 * p[1] + p[2]) / 10;
    };
    switch (form) {
    case 1:
        for (int j = 0; j < width; ++j) {
            int g = gray(j);
            if ((j & 7) == 0) buffer[j >> 3] = 0;
            if (g >= 128) buffer[j >> 3] |= uint8_t(0x80 >> (j & 7));
        }
        break;
    case 2:
        for (int j = 0; j < width; ++j) {
            int g = gray(j);
            if ((j & 1) == 0) buffer[j >> 1] = uint8_t(g & 0xF0);
            else buffer[j >> 1] |= uint8_t(g >> 4);
        }
        break;
    case 3:
        for (int j = 0; j < width; ++j) buffer[j] = uint8_t(gray(j));
        break;
    default: break;
    }
    return 1;
}

int16_t SETCOLORLEVEL(IMAGEREC* image)
{
    image->colorLevel = LEVEL_BW;
    if (image->pixelClass < 1 || image->pixelClass > 3) {
        image->colorLevel = LEVEL_TRUE;
        return 1;
    }
    int count = image->paletteCount > 256 ? 256 : image->paletteCount;
    for (int i = 0; i < count; ++i) {
        const uint8_t* p = image->palette + 3 * i;
        if (p[0] != p[1] || p[1] != p[2]) {
            image->colorLevel = LEVEL_PALETTE;
            break;
        }
        if (p[0] != 0 && p[0] != 255) image->colorLevel = LEVEL_GRAY;
    }
    return 1;
}
