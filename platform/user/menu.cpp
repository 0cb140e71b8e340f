// Menus with enabled and grayed items, and a count of menu bar redraws.
#include "platform/user/userstate.h"

namespace vtlplatform {

Menu* menuOf(HMENU menu)
{
    auto& m = userState().menus;
    auto it = m.find(menu);
    return it == m.end() ? nullptr : &it->second;
}

}  // namespace vtlplatform

using namespace vtlplatform;

namespace {

constexpr UINT stateBits = MF_GRAYED | MF_DISABLED | MF_CHECKED;

// The item by position, or by command anywhere in the menu and its submenus.
MenuItem* findItem(HMENU menu, UINT item, UINT flags)
{
    Menu* m = menuOf(menu);
    if (!m) return nullptr;
    if (flags & MF_BYPOSITION) return item < m->items.size() ? &m->items[item] : nullptr;
    for (auto& it : m->items) {
        if (!(it.flags & MF_POPUP) && it.id == item) return &it;
        if (it.flags & MF_POPUP)
            if (MenuItem* found = findItem(it.sub, item, flags)) return found;
    }
    return nullptr;
}

}  // namespace

HMENU CreateMenu()
{
    auto& s = userState();
    HMENU h = s.nextMenu++;
    s.menus[h] = {};
    return h;
}

BOOL DestroyMenu(HMENU menu)
{
    Menu* m = menuOf(menu);
    if (!m) return 0;
    std::vector<HMENU> subs;
    for (auto& it : m->items)
        if (it.flags & MF_POPUP) subs.push_back(it.sub);
    userState().menus.erase(menu);
    for (HMENU sub : subs) DestroyMenu(sub);
    return 1;
}

BOOL AppendMenu(HMENU menu, UINT flags, UINT id, LPCSTR text)
{
    Menu* m = menuOf(menu);
    if (!m) return 0;
    MenuItem item{flags, id, text ? text : "", HMENU((flags & MF_POPUP) ? id : 0)};
    m->items.push_back(item);
    return 1;
}

int16_t EnableMenuItem(HMENU menu, UINT item, UINT flags)
{
    MenuItem* it = findItem(menu, item, flags);
    if (!it) return -1;
    int16_t old = int16_t(it->flags & (MF_GRAYED | MF_DISABLED));
    it->flags = (it->flags & ~(MF_GRAYED | MF_DISABLED)) | (flags & (MF_GRAYED | MF_DISABLED));
    return old;
}

int16_t GetMenuState(HMENU menu, UINT item, UINT flags)
{
    MenuItem* it = findItem(menu, item, flags);
    return it ? int16_t(it->flags & (stateBits | MF_POPUP)) : -1;
}

HMENU GetSubMenu(HMENU menu, int16_t position)
{
    Menu* m = menuOf(menu);
    if (!m || position < 0 || size_t(position) >= m->items.size()) return 0;
    const MenuItem& it = m->items[size_t(position)];
    return (it.flags & MF_POPUP) ? it.sub : 0;
}

int16_t GetMenuItemCount(HMENU menu)
{
    Menu* m = menuOf(menu);
    return m ? int16_t(m->items.size()) : -1;
}

HMENU GetMenu(HWND hwnd)
{
    Window* w = windowOf(hwnd);
    return w ? w->menu : 0;
}

BOOL SetMenu(HWND hwnd, HMENU menu)
{
    Window* w = windowOf(hwnd);
    if (!w) return 0;
    bool had = w->menu != 0;
    w->menu = menu;
    if (had != (menu != 0)) w->inset.top = int16_t(w->inset.top + (menu ? 18 : -18));
    return 1;
}

BOOL DrawMenuBar(HWND hwnd)
{
    Window* w = windowOf(hwnd);
    if (!w) return 0;
    ++w->menuRedraws;
    return 1;
}
