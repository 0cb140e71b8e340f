// LZW coding, TIFF flavour, with a hashed table of (prefix, byte) pairs. The
// table starts afresh (with a Clear code) before it can overflow.
#include <cstring>

#include "filters/common/framework.h"
#include "filters/tiff/lzw.h"
#include "filters/tiff/tiffwrite.h"

namespace {

constexpr uint32_t HASH_SLOTS = 8192;

struct LZWENCODER {
    int16_t slot[HASH_SLOTS];  // a code, or -1
    uint16_t prefix[LZW_TABLE];
    uint8_t suffix[LZW_TABLE];
    uint32_t nextFree;
    uint32_t width;
    uint32_t pending;
    uint32_t acc;
    int32_t count;
};

LZWENCODER* enc;

uint8_t* put(uint8_t* out, uint32_t code)
{
    enc->acc = enc->acc << enc->width | code;
    enc->count += int32_t(enc->width);
    while (enc->count >= 8) {
        enc->count -= 8;
        *out++ = uint8_t(enc->acc >> enc->count);
    }
    return out;
}

void resetTable()
{
    std::memset(enc->slot, 0xFF, sizeof enc->slot);
    enc->nextFree = LZW_FIRST;
    enc->width = LZW_MIN_WIDTH;
}

uint32_t hashOf(uint32_t prefix, uint8_t byte) { return ((uint32_t(byte) << 1 ^ prefix) * 62407u) & (HASH_SLOTS - 1); }

}  // namespace

bool LZWBEGIN()
{
    enc = reinterpret_cast<LZWENCODER*>(BLOCKALLOC(sizeof(LZWENCODER)));
    return enc != nullptr;
}

uint32_t LZWSTRIP(uint8_t* out)
{
    enc->acc = 0;
    enc->count = 0;
    enc->pending = LZW_NONE;
    resetTable();
    return uint32_t(put(out, LZW_CLEAR) - out);
}

uint32_t LZWLINE(const uint8_t* in, uint32_t n, uint8_t* out)
{
    uint8_t* start = out;
    uint32_t i = 0;
    if (enc->pending == LZW_NONE && n > 0) enc->pending = in[i++];
    for (; i < n; ++i) {
        uint8_t byte = in[i];
        uint32_t pending = enc->pending;
        uint32_t h = hashOf(pending, byte);
        int16_t code;
        while ((code = enc->slot[h]) >= 0 && !(enc->prefix[code] == pending && enc->suffix[code] == byte))
            h = (h + 1) & (HASH_SLOTS - 1);
        if (code >= 0) {
            enc->pending = uint32_t(code);
            continue;
        }
        out = put(out, pending);
        if (enc->nextFree == LZW_WRITER_LIMIT) {
            out = put(out, LZW_CLEAR);
            resetTable();
        } else {
            uint32_t e = enc->nextFree++;
            enc->slot[h] = int16_t(e);
            enc->prefix[e] = uint16_t(pending);
            enc->suffix[e] = byte;
            if (enc->nextFree == (1u << enc->width) && enc->width < LZW_MAX_WIDTH) ++enc->width;
        }
        enc->pending = byte;
    }
    return uint32_t(out - start);
}

uint32_t LZWEND(uint8_t* out)
{
    uint8_t* start = out;
    if (enc->pending != LZW_NONE) {
        out = put(out, enc->pending);
        // The reader adds one more entry for this code; if that entry
        // reaches its width threshold it reads the last code one bit wider.
        if (enc->nextFree + 1 == (1u << enc->width) && enc->width < LZW_MAX_WIDTH) ++enc->width;
    }
    out = put(out, LZW_EOI);
    if (enc->count > 0) {
        *out++ = uint8_t(enc->acc << (8 - enc->count));
        enc->count = 0;
    }
    return uint32_t(out - start);
}
