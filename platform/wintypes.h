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
using HMENU = uint16_t;
using HDC = uint16_t;
using HGDIOBJ = uint16_t;
using HBITMAP = uint16_t;
using HPALETTE = uint16_t;
using HCURSOR = uint16_t;
using HICON = uint16_t;
using COLORREF = uint32_t;
// Message arguments: wParam keeps its 16 bits; lParam and results are wide
// enough for a pointer, with 32-bit packed values in their low half.
using WPARAM = uint16_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;

constexpr WORD LOWORD(intptr_t v) { return WORD(uintptr_t(v) & 0xFFFF); }
constexpr WORD HIWORD(intptr_t v) { return WORD((uintptr_t(v) >> 16) & 0xFFFF); }
constexpr LPARAM MAKELPARAM(WORD lo, WORD hi) { return LPARAM(uint32_t(lo) | uint32_t(hi) << 16); }
constexpr COLORREF RGB(BYTE r, BYTE g, BYTE b) { return COLORREF(r | g << 8 | b << 16); }
constexpr BYTE GetRValue(COLORREF c) { return BYTE(c); }
constexpr BYTE GetGValue(COLORREF c) { return BYTE(c >> 8); }
constexpr BYTE GetBValue(COLORREF c) { return BYTE(c >> 16); }

struct POINT {
    int16_t x;
    int16_t y;
};

struct RECT {
    int16_t left;
    int16_t top;
    int16_t right;
    int16_t bottom;
};

constexpr BOOL TRUE_ = 1;
constexpr BOOL FALSE_ = 0;
constexpr HFILE HFILE_ERROR = -1;
// _lread and _lwrite report an error as this count.
constexpr UINT COUNT_ERROR = 0xFFFF;
