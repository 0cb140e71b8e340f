// Pixel primitives: line routines for copying and filling, nearest-neighbour
// stretching, bit planes, 5:5:5 component maps, ordered dither, error
// diffusion and a multi-level halftone.
//
// This library is linked statically into each deliverable that uses it, so
// every deliverable has its own copy of the selected tables and buffers.
//
// The line routines are built for speed: they allocate nothing and check
// nothing. The caller sizes every buffer as noted beside each routine.
// Counts are 16-bit; a count of 0 or less writes nothing.
//
// Pixel forms: a class-4 pixel is a 16-bit word stored little-endian (low
// byte first), red in bits 10-14, green 5-9, blue 0-4, bit 15 unused; class-4
// lines are therefore passed as byte pointers, two bytes a pixel. A class-5
// pixel is three bytes red, green, blue.
//
// Color cells: dither and halftone tables are indexed by R4*256 + G4*16 + B4,
// the top four bits of each component (4096 cells).
#pragma once
#include <cstdint>

// ---- Copy and fill --------------------------------------------------------

// Copies count bytes from source to destination; the areas must not overlap.
void COPYBYTES(const void* source, void* destination, int16_t count);

// Writes the low byte of value into count bytes.
void FILLBYTES(void* destination, int16_t value, int16_t count);

// Writes value into count words (2 * count bytes), each stored little-endian.
void FILLWORDS(void* destination, uint16_t value, int16_t count);

// There are no segments here: the pointer is segment + offset.
uint8_t* MAKEFARPTR(uint16_t offset, uint8_t* segment);

// ---- Stretching ------------------------------------------------------------
// Nearest-neighbour: output pixel k is source pixel k * sourceCount /
// destinationCount. The source holds sourceCount pixels, the destination
// destinationCount pixels; nothing is written unless both counts are positive.

// One byte a pixel: destination holds destinationCount bytes.
void STRETCHBYTES(const uint8_t* source, uint8_t* destination, int16_t sourceCount,
                  int16_t destinationCount);

// Three bytes a pixel: destination holds 3 * destinationCount bytes.
void STRETCHRGB(const uint8_t* source, uint8_t* destination, int16_t sourceCount,
                int16_t destinationCount);

// Class-4 pixels, each passed through MAPPIXEL16: destination holds
// 2 * destinationCount bytes.
void STRETCHMAP16(const uint8_t* source, uint8_t* destination, int16_t sourceCount,
                  int16_t destinationCount);

// Copies three 256-byte component maps into the module. Until the first call
// the maps are all zero.
void SETCOLORMAPS(const uint8_t* redMap, const uint8_t* greenMap, const uint8_t* blueMap);

// Each 5-bit component c becomes the top five bits of its map's byte c * 8;
// bit 15 of the result is 0.
uint16_t MAPPIXEL16(uint16_t pixel);

// ---- Bit planes -------------------------------------------------------------
// The source holds one value a byte. Plane p begins at destination + p *
// stride; pixel j goes to bit 7 - j % 8 of byte j / 8 of every plane, and the
// unused bits of a last partial byte are 0. Each plane is (count + 7) / 8
// bytes; stride must be at least that to keep the planes apart, and the
// destination must hold (planes - 1) * stride + (count + 7) / 8 bytes.

// Planes 0-3 take bits 0-3 of each value.
void MAKEPLANES4(const uint8_t* source, uint8_t* destination, int16_t stride, int16_t count);

// Planes 0, 1, 2 are set where bits 2, 1, 0 of the value are clear.
void MAKEPLANES3INV(const uint8_t* source, uint8_t* destination, int16_t stride, int16_t count);

// Planes 0-7 take bits 0-7 of each value.
void MAKEPLANES8(const uint8_t* source, uint8_t* destination, int16_t stride, int16_t count);

// ---- Ordered dither -----------------------------------------------------------
// Each input pixel gives `repeat` output bytes, so the destination holds
// count * repeat bytes (nothing is written when repeat is 0 or less).

// Selects the dither table and the repeat count. A 2x2 table is 4096 cells of
// 4 bytes (16384 bytes): byte k of a cell is the index for position k, bit 0
// of k the column parity and bit 1 the row parity. A 4x4 table is 4096 cells
// of 8 bytes (32768 bytes): row r is bytes 2r and 2r + 1, column c the high
// nibble of byte 2r + c / 2 for even c, the low nibble for odd c.
void SETDITHER(const uint8_t* table, int16_t repeat);

// 2x2 dither of class-5 pixels (3 * count source bytes) to 8-bit indices. The
// position starts at phase & 3; bit 0 flips after every output byte.
void DITHERRGBLINE(const uint8_t* source, uint8_t* destination, int16_t phase, int16_t count);

// As DITHERRGBLINE for class-4 pixels (2 * count source bytes); the word
// 0xFFFF gives 0xFF.
void DITHERLINE(const uint8_t* source, uint8_t* destination, int16_t phase, int16_t count);

// 4x4 dither of class-4 pixels (2 * count source bytes) to 4-bit values, one a
// byte. The row is (phase & 0x0C) / 4, the column starts at phase & 3 and
// advances modulo 4 after every output byte; the word 0xFFFF gives 0xFF.
void DITHERLINE4(const uint8_t* source, uint8_t* destination, int16_t phase, int16_t count);

// ---- Error diffusion --------------------------------------------------------------

// Keeps the two error buffers and the target palette for DIFFUSELINE. Each
// error buffer holds 3 * (count + 1) signed bytes for the longest line
// diffused (one pixel past the line takes the overflow); clear the next-line
// buffer before the first line of an image. The palette is entries * 3 bytes
// on the 0-63 scale; an index is one byte, so entries past 256 are not
// searched.
void SETDIFFUSION(int8_t* thisLine, int8_t* nextLine, const uint8_t* palette, int16_t entries);

// Diffuses one line of class-4 pixels (2 * count source bytes) to palette
// indices (count destination bytes), carrying errors to the next call through
// the buffers. Each pixel takes the nearest entry, the later one among equals;
// with no palette at all it writes 0 and carries no error.
void DIFFUSELINE(const uint8_t* source, uint8_t* destination, int16_t count);

// ---- Halftone ----------------------------------------------------------------------

// Selects the threshold matrix (rows of `width` bytes), the cell table (4096
// cells of 8 bytes; bytes 0-6 are the widths of seven threshold intervals)
// and the matrix width. The second byte is only kept.
void SETHALFTONE(const uint8_t* matrix, const uint8_t* cells, uint8_t width, uint8_t second);

// Halftones class-4 pixels (2 * count source bytes) to color numbers 0-7
// (count destination bytes) against matrix row `row`, which must exist. The
// column starts at startColumn, below the width, and wraps to 0 at the width.
void HALFTONELINE(const uint8_t* source, uint8_t* destination, int16_t startColumn, int16_t row,
                  int16_t count);
