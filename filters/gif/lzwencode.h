// The LZW encoder of GIF image data: codes go into data sub-blocks of 255
// bytes through the framework's write buffer.
#pragma once
#include <cstdint>

struct LZWENCODER {
    int16_t* prefix;    // LZW_TABLE_SIZE entries
    uint8_t* suffix;
    uint16_t* hash;     // LZW_HASH_SLOTS codes, 0xFFFF = empty
    uint8_t minSize;
    uint16_t clearCode;
    uint16_t endCode;
    uint16_t nextFree;
    uint16_t threshold;
    uint16_t codeSize;
    uint16_t pending;   // code of the string matched so far
    uint32_t bits;
    uint16_t bitCount;
    uint16_t blockLength;
    uint8_t block[255];
};

constexpr uint16_t LZW_HASH_SLOTS = 8192;
constexpr uint32_t LZW_ENCODE_TABLE_BYTES = 16384;
constexpr uint32_t LZW_HASH_BYTES = 2 * LZW_HASH_SLOTS;

// Writes the minimum code size and the first Clear. False when the output
// cannot take them.
bool lzwEncodeStart(LZWENCODER& e, uint8_t* table, uint8_t* hash, uint8_t minSize);
// Encodes count indices, each below 2^minSize.
bool lzwEncode(LZWENCODER& e, const uint8_t* indices, uint16_t count);
// Writes the last string, EndOfInformation and the block terminator.
bool lzwEncodeEnd(LZWENCODER& e);
