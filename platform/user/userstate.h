// The USER part of the platform state: windows, classes, menus, the queue.
#pragma once
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "platform/user/user.h"

namespace vtlplatform {

struct Window {
    std::string className;
    std::string text;
    DWORD style = 0;
    HWND parent = 0;
    int16_t id = 0;
    RECT rect{};          // screen coordinates
    RECT inset{};         // client area: offsets from each side of rect
    WNDPROC proc = nullptr;
    HMENU menu = 0;
    bool visible = false;
    bool enabled = true;
    std::vector<std::string> items;  // list boxes
    int16_t curSel = -1;
    std::vector<HWND> children;
    int32_t menuRedraws = 0;
};

struct MenuItem {
    UINT flags = 0;
    UINT id = 0;
    std::string text;
    HMENU sub = 0;
};

struct Menu {
    std::vector<MenuItem> items;
};

struct UserState {
    std::map<std::string, WNDCLASS> classes;  // keyed by upper-case name
    std::map<HWND, Window> windows;
    HWND nextWindow = 0x100;
    std::map<HMENU, Menu> menus;
    HMENU nextMenu = 0x10;
    std::deque<MSG> queue;
    HWND focus = 0;
    bool quit = false;
};

UserState& userState();
Window* windowOf(HWND hwnd);
Menu* menuOf(HMENU menu);

}  // namespace vtlplatform
