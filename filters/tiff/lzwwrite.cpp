// LZW coding, TIFF flavour, with a hashed table of (prefix, byte) pairs. The
// table starts afresh (with a Clear code) before it can overflow.
#include <cstring>

#include "filters/common/framework.h"
#include "filters/tiff/lzw.h"
#include "filters/tiff/tiffwrite.h"

namespace {

constexpr uint32_t HASH_SLOTS = 16384;
constexpr uint32_t EMPTY = 0xFFFFFFFF;

// A slot holds the pair's key (prefix << 8 | byte) above its 12-bit code, so
// one load settles each probe. No key is all ones: codes stay below 4095.
struct LZWENCODER {
    uint32_t slot[HASH_SLOTS];
    uint32_t nextFree;
    uint32_t width;
    uint32_t pending;
    uint32_t acc;
    int32_t count;
};

LZWENCODER* enc;

// The coder's state in locals for a call, so that stores to the output
// cannot force it back through memory.
struct Coder {
    LZWENCODER* e;
    uint8_t* out;
    uint32_t acc;
    int32_t count;
    uint32_t width;

    explicit Coder(uint8_t* o) : e(enc), out(o), acc(enc->acc), count(enc->count), width(enc->width) {}
    ~Coder()
    {
        e->acc = acc;
        e->count = count;
        e->width = width;
    }
    void put(uint32_t code)
    {
        acc = acc << width | code;
        count += int32_t(width);
        while (count >= 8) {
            count -= 8;
            *out++ = uint8_t(acc >> count);
        }
    }
};

void resetTable()
{
    std::memset(enc->slot, 0xFF, sizeof enc->slot);
    enc->nextFree = LZW_FIRST;
    enc->width = LZW_MIN_WIDTH;
}

uint32_t hashOf(uint32_t key) { return (key * 2654435761u) >> (32 - 14); }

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
    Coder k(out);
    k.put(LZW_CLEAR);
    return uint32_t(k.out - out);
}

uint32_t LZWLINE(const uint8_t* in, uint32_t n, uint8_t* out)
{
    uint32_t i = 0;
    if (enc->pending == LZW_NONE && n > 0) enc->pending = in[i++];
    uint32_t pending = enc->pending;
    Coder k(out);
    uint32_t* slot = enc->slot;
    for (; i < n; ++i) {
        uint8_t byte = in[i];
        uint32_t key = pending << 8 | byte;
        uint32_t h = hashOf(key);
        uint32_t s;
        while ((s = slot[h]) != EMPTY && s >> 12 != key) h = (h + 1) & (HASH_SLOTS - 1);
        if (s != EMPTY) {
            pending = s & 0xFFF;
            continue;
        }
        k.put(pending);
        if (k.e->nextFree == LZW_WRITER_LIMIT) {
            k.put(LZW_CLEAR);
            resetTable();
            k.width = LZW_MIN_WIDTH;
        } else {
            uint32_t e = k.e->nextFree++;
            slot[h] = key << 12 | e;
            if (k.e->nextFree == (1u << k.width) && k.width < LZW_MAX_WIDTH) ++k.width;
        }
        pending = byte;
    }
    enc->pending = pending;
    return uint32_t(k.out - out);
}

uint32_t LZWEND(uint8_t* out)
{
    Coder k(out);
    if (k.e->pending != LZW_NONE) {
        k.put(k.e->pending);
        // The reader adds one more entry for this code; if that entry
        // reaches its width threshold it reads the last code one bit wider.
        if (k.e->nextFree + 1 == (1u << k.width) && k.width < LZW_MAX_WIDTH) ++k.width;
    }
    k.put(LZW_EOI);
    if (k.count > 0) {
        *k.out++ = uint8_t(k.acc << (8 - k.count));
        k.count = 0;
    }
    return uint32_t(k.out - out);
}
