// USER services used so far: message boxes and the focus window.
#pragma once
#include "platform/wintypes.h"

constexpr UINT MB_OK = 0x0000;
constexpr UINT MB_OKCANCEL = 0x0001;
constexpr UINT MB_YESNO = 0x0004;
constexpr UINT MB_ICONHAND = 0x0010;
constexpr UINT MB_ICONSTOP = MB_ICONHAND;
constexpr UINT MB_ICONQUESTION = 0x0020;
constexpr UINT MB_ICONEXCLAMATION = 0x0030;
constexpr UINT MB_ICONINFORMATION = 0x0040;
constexpr UINT MB_ICONASTERISK = MB_ICONINFORMATION;

constexpr int16_t IDOK = 1;
constexpr int16_t IDCANCEL = 2;
constexpr int16_t IDYES = 6;
constexpr int16_t IDNO = 7;

VTL_PLATFORM_API int16_t MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT style);
VTL_PLATFORM_API void MessageBeep(UINT style);
VTL_PLATFORM_API HWND GetFocus();
