// The LZW decoder of GIF image data. It takes its bytes from the data
// sub-blocks at the read position of the filter framework and hands out one
// palette index at a time.
#pragma once
#include <cstdint>

struct LZWDECODER {
    int16_t* prefix;    // LZW_TABLE_SIZE entries; LZW_NO_CODE ends a string
    uint8_t* suffix;    // last byte of each entry's string
    uint8_t* first;     // first byte of each entry's string
    uint8_t* stack;     // LZW_TABLE_SIZE bytes, a string pushed last byte first
    uint16_t stackTop;
    uint8_t minSize;
    uint16_t clearCode;
    uint16_t endCode;
    uint16_t nextFree;
    uint16_t threshold;  // nextFree at which codes grow by one bit
    uint16_t codeSize;
    uint16_t mask;
    uint16_t previous;
    uint32_t bits;
    uint16_t bitCount;
    uint16_t blockLeft;  // bytes left in the current data sub-block
    bool dataEnded;      // the zero-length sub-block or the end of the file was met
    bool ended;          // no more indices
};

// Bytes of the block that lzwDecodeStart takes for its code table.
constexpr uint32_t LZW_DECODE_TABLE_BYTES = 16384;
constexpr uint32_t LZW_STACK_BYTES = 4096;

// Prepares decoding for minimum code size minSize (at most LZW_MAX_MIN_SIZE)
// with the next data byte at the framework's read position.
void lzwDecodeStart(LZWDECODER& d, uint8_t* table, uint8_t* stack, uint8_t minSize);
// Decodes the next code into the string stack; false when decoding has ended.
bool lzwFill(LZWDECODER& d);

// The next index of the image; false once the code stream has ended.
inline bool lzwNextIndex(LZWDECODER& d, uint8_t& index)
{
    if (d.stackTop == 0 && (d.ended || !lzwFill(d))) return false;
    index = d.stack[--d.stackTop];
    return true;
}
