// The LZW parameters that the reader and the writer share.
#pragma once
#include <cstdint>

constexpr uint32_t LZW_CLEAR = 256;
constexpr uint32_t LZW_EOI = 257;
constexpr uint32_t LZW_FIRST = 258;   // the first free code after a reset
constexpr uint32_t LZW_TABLE = 4096;
constexpr uint32_t LZW_MIN_WIDTH = 9;
constexpr uint32_t LZW_MAX_WIDTH = 12;
constexpr uint32_t LZW_NONE = 32767;  // no previous or pending code
// The writer starts afresh before the table can overflow.
constexpr uint32_t LZW_WRITER_LIMIT = 4094;
