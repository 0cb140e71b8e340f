// Menu states of the host for an image loaded or not and for the crop mode,
// and the type text of a save dialog.
#include <string>

#include "effects/support/vtleffct.h"
#include "platform/user/user.h"

namespace {

constexpr UINT loadedCommands[] = {102, 125, 104, 158, 109, 147, 111};
constexpr UINT unloadedCommands[] = {102, 125, 104, 158, 132, 157, 136, 109, 147, 111};
constexpr UINT cropPositions[] = {0, 1, 4};
constexpr UINT cropCommands[] = {147, 156, 155, 111, 157, 122};

template <size_t N>
void setItems(HMENU menu, const UINT (&items)[N], UINT how)
{
    for (UINT id : items) EnableMenuItem(menu, id, how);
}

}  // namespace

int16_t SETLOADED(HWND window, HMENU menu)
{
    setItems(menu, loadedCommands, MF_BYCOMMAND | MF_ENABLED);
    EnableMenuItem(menu, 3, MF_BYPOSITION | MF_ENABLED);
    return DrawMenuBar(window);
}

int16_t SETUNLOADED(HWND window, HMENU menu)
{
    setItems(menu, unloadedCommands, MF_BYCOMMAND | MF_GRAYED);
    EnableMenuItem(menu, 3, MF_BYPOSITION | MF_GRAYED);
    return DrawMenuBar(window);
}

int16_t STARTCROPMODE(HWND window, HMENU menu)
{
    setItems(menu, cropPositions, MF_BYPOSITION | MF_GRAYED);
    setItems(menu, cropCommands, MF_BYCOMMAND | MF_GRAYED);
    DrawMenuBar(window);
    return 1;
}

int16_t RESTOREFROMCROPMODE(HWND window, HMENU menu)
{
    setItems(menu, cropPositions, MF_BYPOSITION | MF_ENABLED);
    setItems(menu, cropCommands, MF_BYCOMMAND | MF_ENABLED);
    DrawMenuBar(window);
    return 1;
}

int16_t UPDATETYPETEXT(HWND dialog, int16_t item)
{
    // The item's text, cut to the 99 characters the type text holds.
    LRESULT len = SendDlgItemMessage(dialog, 204, LB_GETTEXTLEN, WPARAM(item), 0);
    std::string text;
    if (len > 0) {
        text.assign(size_t(len) + 1, '\0');
        SendDlgItemMessage(dialog, 204, LB_GETTEXT, WPARAM(item), reinterpret_cast<LPARAM>(text.data()));
        text.resize(size_t(len));
        if (text.size() > 99) text.resize(99);
    }
    for (char& c : text)
        if (c == '\t') c = ' ';
    SetDlgItemText(dialog, 209, text.c_str());
    return 1;
}
