// Template "VTLBCC", registered while the deliverable is loaded.
#include "resources/vtlbcc/vtlbcc_dialog.h"

#include <iterator>

namespace {

constexpr DWORD FIRST = WS_GROUP | WS_TABSTOP;

constexpr DLGITEMTEMPLATE items[] = {
    {DLG_GROUPBOX, -1, "&Brightness", 10, 8, 180, 38, WS_GROUP},
    {DLG_HSCROLL, IDC_BRIGHTNESSBAR, "", 21, 22, 118, 11, FIRST},
    {DLG_EDIT, IDC_BRIGHTNESSEDIT, "", 148, 22, 32, 11, FIRST},
    {DLG_LTEXT, -1, "-100", 21, 34, 16, 8, 0},
    {DLG_LTEXT, -1, "+100", 123, 34, 16, 8, 0},
    {DLG_GROUPBOX, -1, "&Contrast", 10, 56, 180, 38, WS_GROUP},
    {DLG_HSCROLL, IDC_CONTRASTBAR, "", 21, 70, 118, 11, FIRST},
    {DLG_EDIT, IDC_CONTRASTEDIT, "", 148, 70, 32, 11, FIRST},
    {DLG_LTEXT, -1, "-100", 21, 82, 16, 8, 0},
    {DLG_LTEXT, -1, "+100", 123, 82, 16, 8, 0},
    {DLG_GROUPBOX, IDC_COLORGROUP, "C&olor Content", 10, 104, 180, 38, WS_GROUP},
    {DLG_HSCROLL, IDC_COLORBAR, "", 21, 118, 118, 11, FIRST},
    {DLG_EDIT, IDC_COLOREDIT, "", 148, 118, 32, 11, FIRST},
    {DLG_LTEXT, -1, "-100", 21, 130, 16, 8, 0},
    {DLG_LTEXT, -1, "+100", 123, 130, 16, 8, 0},
    {DLG_DEFPUSHBUTTON, IDOK, "OK", 52, 152, 44, 20, FIRST},
    {DLG_PUSHBUTTON, IDCANCEL, "Cancel", 106, 152, 44, 20, WS_TABSTOP},
};

struct Registration {
    Registration() { RegisterDialogTemplate(&vtlbccDialog); }
    ~Registration() { UnregisterDialogTemplate(&vtlbccDialog); }
};

}  // namespace

const DLGTEMPLATE vtlbccDialog = {
    "VTLBCC", "Color Adjustment", 8, "helv", 10, 20, 200, 180, 0, items, int16_t(std::size(items)),
};

namespace {
const Registration registration;
}
