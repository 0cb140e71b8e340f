// Basic types and calling conventions of the platform layer. The layer stands
// in for the 16-bit windowing system the image library was designed for: its
// handles are 16-bit values and its integer results keep the 16-bit widths.
#pragma once
#include <cstddef>
#include <cstdint>

#define VTL_PLATFORM_API extern "C" __attribute__((visibility("default")))
#define VTL_PLATFORM_CXX __attribute__((visibility("default")))
#define VTL_EXPORT extern "C" __attribute__((visibility("default")))

using BOOL = int16_t;
using BYTE = uint8_t;
using WORD = uint16_t;
using DWORD = uint32_t;
using UINT = uint16_t;
using LONG = int32_t;
using HANDLE = uint16_t;
using HGLOBAL = uint16_t;
using HWND = uint16_t;
using HINSTANCE = uint16_t;
using HMODULE = uint16_t;
using HFILE = int16_t;
using LPSTR = char*;
using LPCSTR = const char*;
using FARPROC = void (*)();

constexpr BOOL TRUE_ = 1;
constexpr BOOL FALSE_ = 0;
constexpr HFILE HFILE_ERROR = -1;
// _lread and _lwrite report an error as this count.
constexpr UINT COUNT_ERROR = 0xFFFF;
