// GIF LZW encoding with a hashed string table, cleared when it is full.
#include "filters/gif/lzwencode.h"

#include <cstring>

#include "filters/common/framework.h"
#include "filters/gif/gifformat.h"

namespace {

constexpr uint16_t EMPTY_SLOT = 0xFFFF;

void resetTable(LZWENCODER& e)
{
    e.codeSize = uint16_t(e.minSize + 1);
    e.nextFree = uint16_t(e.clearCode + 2);
    e.threshold = uint16_t(1u << e.codeSize);
    std::memset(e.hash, 0xFF, LZW_HASH_BYTES);
}

inline uint16_t hashOf(uint16_t code, uint8_t byte)
{
    return uint16_t(uint16_t((uint32_t(byte) << 1 ^ code) * 62407u) & (LZW_HASH_SLOTS - 1));
}

bool flushBlock(LZWENCODER& e)
{
    if (e.blockLength == 0) return true;
    if (!writeByte(uint8_t(e.blockLength)) || !writeBytes(e.block, e.blockLength)) return false;
    e.blockLength = 0;
    return true;
}

inline bool putByte(LZWENCODER& e, uint8_t b)
{
    e.block[e.blockLength++] = b;
    return e.blockLength < sizeof e.block || flushBlock(e);
}

bool putCode(LZWENCODER& e, uint16_t code)
{
    e.bits |= uint32_t(code) << e.bitCount;
    e.bitCount = uint16_t(e.bitCount + e.codeSize);
    while (e.bitCount >= 8) {
        if (!putByte(e, uint8_t(e.bits))) return false;
        e.bits >>= 8;
        e.bitCount = uint16_t(e.bitCount - 8);
    }
    return true;
}

bool putClear(LZWENCODER& e)
{
    if (!putCode(e, e.clearCode)) return false;
    resetTable(e);
    return true;
}

// The pending string could not be extended by byte: it goes out, and the
// extended string becomes the next entry.
bool emitPending(LZWENCODER& e, uint16_t slot, uint8_t byte)
{
    if (!putCode(e, e.pending)) return false;
    if (e.nextFree == LZW_TABLE_SIZE) return putClear(e);
    if (e.nextFree == e.threshold && e.codeSize < LZW_MAX_BITS) {
        ++e.codeSize;
        e.threshold = uint16_t(e.threshold << 1);
    }
    e.hash[slot] = e.nextFree;
    e.prefix[e.nextFree] = int16_t(e.pending);
    e.suffix[e.nextFree] = byte;
    ++e.nextFree;
    return true;
}

}  // namespace

bool lzwEncodeStart(LZWENCODER& e, uint8_t* table, uint8_t* hash, uint8_t minSize)
{
    e.prefix = reinterpret_cast<int16_t*>(table);
    e.suffix = table + 2 * LZW_TABLE_SIZE;
    e.hash = reinterpret_cast<uint16_t*>(hash);
    e.minSize = minSize;
    e.clearCode = uint16_t(1u << minSize);
    e.endCode = uint16_t(e.clearCode + 1);
    e.pending = LZW_NO_CODE;
    e.bits = 0;
    e.bitCount = 0;
    e.blockLength = 0;
    e.codeSize = uint16_t(minSize + 1);
    return writeByte(minSize) && putClear(e);
}

bool lzwEncode(LZWENCODER& e, const uint8_t* indices, uint16_t count)
{
    for (uint16_t i = 0; i < count; ++i) {
        uint8_t byte = indices[i];
        if (e.pending == LZW_NO_CODE) {
            e.pending = byte;
            continue;
        }
        uint16_t slot = hashOf(e.pending, byte);
        for (;;) {
            uint16_t code = e.hash[slot];
            if (code == EMPTY_SLOT) {
                if (!emitPending(e, slot, byte)) return false;
                e.pending = byte;
                break;
            }
            if (uint16_t(e.prefix[code]) == e.pending && e.suffix[code] == byte) {
                e.pending = code;
                break;
            }
            slot = uint16_t((slot + 1) & (LZW_HASH_SLOTS - 1));
        }
    }
    return true;
}

bool lzwEncodeEnd(LZWENCODER& e)
{
    if (e.pending != LZW_NO_CODE && !putCode(e, e.pending)) return false;
    // Reading that last code gives the reader its next entry; when that fills
    // the current width, the reader takes EndOfInformation one bit wider.
    if (e.pending != LZW_NO_CODE && e.nextFree == e.threshold && e.codeSize < LZW_MAX_BITS) ++e.codeSize;
    if (!putCode(e, e.endCode)) return false;
    if (e.bitCount > 0 && !putByte(e, uint8_t(e.bits))) return false;
    e.bits = 0;
    e.bitCount = 0;
    return flushBlock(e) && writeByte(0);
}
