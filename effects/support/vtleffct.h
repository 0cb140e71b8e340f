// VTLEFFCT: line resampling, cropping and plane conversion, the color count,
// status texts and small services for the host and the effects.
#pragma once
#include <cstdint>

#include "platform/wintypes.h"

// Resampling of one line to a new width, by class. SCALEA needs
// (dstWidth + 8) / 8 destination bytes, SCALEB dstWidth / 2 + 1.
VTL_EXPORT int16_t SCALEA(const uint8_t* src, uint8_t* dst, int16_t srcWidth, int16_t dstWidth);
VTL_EXPORT int16_t SCALEB(const uint8_t* src, uint8_t* dst, int16_t srcWidth, int16_t dstWidth);
VTL_EXPORT int16_t SCALEC(const uint8_t* src, uint8_t* dst, int16_t srcWidth, int16_t dstWidth);
VTL_EXPORT int16_t SCALED(const uint8_t* src, uint8_t* dst, int16_t srcWidth, int16_t dstWidth);
VTL_EXPORT int16_t SCALEE(const uint8_t* src, uint8_t* dst, int16_t srcWidth, int16_t dstWidth);
// A run of count pixels from firstPixel on; one byte past the run may be cleared.
VTL_EXPORT int16_t CROPA(const uint8_t* src, uint8_t* dst, int16_t count, int16_t firstPixel);
VTL_EXPORT int16_t CROPB(const uint8_t* src, uint8_t* dst, int16_t count, int16_t firstPixel);
// Bit planes (plane k at byte k * planeStride) to packed pixels.
VTL_EXPORT int16_t DEPLANER(const uint8_t* planes, uint8_t* dst, int16_t width, int32_t planeStride);
VTL_EXPORT int16_t DEPLANER8(const uint8_t* planes, uint8_t* dst, int16_t width, int32_t planeStride);
// Adds a class-4 line to a histogram of 4096 16-bit counters.
VTL_EXPORT int16_t PALCOUNT(const uint8_t* line, uint16_t* counters, int16_t count);

VTL_EXPORT int16_t ERRORMSG(HWND owner, int16_t code);
VTL_EXPORT char* MAKESTATNAME(char* out, const char* prefix, const char* path);
VTL_EXPORT int16_t GETEXTEN(char* out, const char* fileName);
VTL_EXPORT char* EXTRACTNAME(char* out, const char* path);
VTL_EXPORT int16_t FINDCLASSMASK(int16_t pixelClass);
VTL_EXPORT int16_t SETLOADED(HWND window, HMENU menu);
VTL_EXPORT int16_t SETUNLOADED(HWND window, HMENU menu);
VTL_EXPORT int16_t UPDATETYPETEXT(HWND dialog, int16_t item);
VTL_EXPORT int16_t STARTCROPMODE(HWND window, HMENU menu);
VTL_EXPORT int16_t RESTOREFROMCROPMODE(HWND window, HMENU menu);

// The byte layout of display bitmap pixels.
struct VIDEOPARAMS {
    uint16_t redByte;
    uint16_t greenByte;
    uint16_t blueByte;
    uint16_t unusedByte;
    uint16_t bytesPerPixel;
};
VTL_EXPORT uint32_t GETVIDEOPARAMS(VIDEOPARAMS* layout);
VTL_EXPORT int16_t FETCHSYSPAL(uint8_t* palette, HWND window);
VTL_EXPORT int16_t CENTERWINDOWINSCREEN(HWND window, int16_t flag);
VTL_EXPORT int16_t CENTERWINDOWINPARENT(HWND window, int16_t flag);
