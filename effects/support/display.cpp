// The display's pixel layout, its system palette, and centering windows.
#include "effects/support/vtleffct.h"
#include "platform/gdi/gdi.h"
#include "platform/user/user.h"

namespace {

constexpr BYTE probe[3] = {0x11, 0x22, 0x33};

// The display bitmap bytes of two pixels set to the probe colour.
void probeBytes(HDC screen, uint8_t* bytes)
{
    COLORREF keep0 = GetPixel(screen, 0, 0), keep1 = GetPixel(screen, 1, 0);
    COLORREF c = RGB(probe[0], probe[1], probe[2]);
    SetPixel(screen, 0, 0, c);
    SetPixel(screen, 1, 0, c);
    HDC mem = CreateCompatibleDC(screen);
    HBITMAP bm = CreateCompatibleBitmap(screen, 2, 1);
    HGDIOBJ old = SelectObject(mem, bm);
    BitBlt(mem, 0, 0, 2, 1, screen, 0, 0, SRCCOPY);
    GetBitmapBits(bm, 8, bytes);
    SelectObject(mem, old);
    DeleteObject(bm);
    DeleteDC(mem);
    SetPixel(screen, 0, 0, keep0);
    SetPixel(screen, 1, 0, keep1);
}

int firstIndex(const uint8_t* bytes, uint8_t v)
{
    for (int i = 0; i < 4; ++i)
        if (bytes[i] == v) return i;
    return -1;
}

}  // namespace

uint32_t GETVIDEOPARAMS(VIDEOPARAMS* layout)
{
    HDC screen = GetDC(0);
    int16_t bits = GetDeviceCaps(screen, BITSPIXEL), planes = GetDeviceCaps(screen, PLANES);
    uint16_t b = uint16_t(bits * planes);
    uint32_t result = uint32_t(b) | uint32_t(uint16_t(planes)) << 16;
    if (b >= 24) {
        uint8_t bytes[8] = {};
        probeBytes(screen, bytes);
        if (bytes[0] == bytes[1]) {
            layout->bytesPerPixel = 3;
            result = 24u | 3u << 16;
        } else {
            int r = firstIndex(bytes, probe[0]), g = firstIndex(bytes, probe[1]), bl = firstIndex(bytes, probe[2]);
            if (r < 0 || g < 0 || bl < 0) {
                *layout = {0, 1, 2, 3, 4};
            } else {
                int unused = -1;
                for (int i = 0; i < 4 && unused < 0; ++i)
                    if (bytes[i] != probe[0] && bytes[i] != probe[1] && bytes[i] != probe[2]) unused = i;
                *layout = {uint16_t(r), uint16_t(g), uint16_t(bl), uint16_t(unused < 0 ? 3 : unused),
                           uint16_t(unused < 0 ? 3 : 4)};
            }
        }
    }
    ReleaseDC(0, screen);
    return result;
}

int16_t FETCHSYSPAL(uint8_t* palette, HWND)
{
    HDC screen = GetDC(0);
    PALETTEENTRY entries[256] = {};
    GetSystemPaletteEntries(screen, 0, 256, entries);
    ReleaseDC(0, screen);
    for (int i = 0; i < 256; ++i) {
        palette[3 * i] = entries[i].peRed;
        palette[3 * i + 1] = entries[i].peGreen;
        palette[3 * i + 2] = entries[i].peBlue;
    }
    return 1;
}

int16_t CENTERWINDOWINSCREEN(HWND window, int16_t flag)
{
    int16_t e = flag ? GetSystemMetrics(SM_CYICON) : 0;
    RECT r;
    GetWindowRect(window, &r);
    int16_t w = int16_t(r.right - r.left), h = int16_t(r.bottom - r.top);
    int16_t x = int16_t((GetSystemMetrics(SM_CXSCREEN) - w) / 2);
    int16_t y = int16_t((GetSystemMetrics(SM_CYSCREEN) - h - e) / 2);
    return SetWindowPos(window, 0, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

int16_t CENTERWINDOWINPARENT(HWND window, int16_t flag)
{
    HWND parent = GetParent(window);
    RECT r, client;
    GetWindowRect(window, &r);
    GetClientRect(parent, &client);
    int16_t w = int16_t(r.right - r.left), h = int16_t(r.bottom - r.top);
    if (!parent || w >= client.right || h >= client.bottom) return CENTERWINDOWINSCREEN(window, flag);
    POINT origin{0, 0};
    ClientToScreen(parent, &origin);
    int16_t x = int16_t((client.right - w) / 2 + origin.x);
    int16_t y = int16_t((client.bottom - h) / 2 + origin.y);
    return SetWindowPos(window, 0, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}
