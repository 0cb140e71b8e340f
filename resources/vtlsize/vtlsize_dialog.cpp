// Template "VTLSIZE", registered while the deliverable is loaded.
#include "resources/vtlsize/vtlsize_dialog.h"

#include <iterator>

namespace {

constexpr DWORD FIRST = WS_GROUP | WS_TABSTOP;

constexpr DLGITEMTEMPLATE items[] = {
    {DLG_GROUPBOX, IDC_SIZEGROUP, "Size in Pixels", 10, 8, 180, 54, WS_GROUP},
    {DLG_RTEXT, IDC_WIDTHLABEL, "&Width :", 21, 26, 27, 9, 0},
    {DLG_EDIT, IDC_WIDTH, "", 51, 24, 36, 12, FIRST},
    {DLG_RTEXT, IDC_HEIGHTLABEL, "&Height :", 103, 26, 30, 9, 0},
    {DLG_EDIT, IDC_HEIGHT, "", 137, 24, 36, 12, FIRST},
    {DLG_CHECKBOX, IDC_ASPECT, "&Maintain Correct Aspect", 55, 41, 88, 16, FIRST},
    {DLG_GROUPBOX, IDC_REDUCEGROUP, "Color Level Reduction", 10, 70, 262, 96, WS_GROUP},
    {DLG_GROUPBOX, IDC_TYPEGROUP, "&Color Type", 16, 82, 78, 78, WS_GROUP},
    {DLG_RADIO, IDC_COLOR, "Color", 22, 96, 67, 10, FIRST},
    {DLG_RADIO, IDC_GRAY, "Gray Scale", 22, 108, 67, 10, 0},
    {DLG_RADIO, IDC_BLACKWHITE, "Black and White", 22, 120, 67, 10, 0},
    {DLG_GROUPBOX, IDC_LEVELGROUP, "Color &Level", 100, 82, 90, 78, WS_GROUP},
    {DLG_RADIO, IDC_LEVEL24, "24 Bit, 16M Shades", 106, 96, 76, 10, FIRST},
    {DLG_RADIO, IDC_LEVEL16, "16 Bit, 32K Shades", 106, 108, 76, 10, 0},
    {DLG_RADIO, IDC_LEVEL8, "  8 Bit, 256 Shades", 106, 120, 76, 10, 0},
    {DLG_RADIO, IDC_LEVEL4, "  4 Bit,   16 Shades", 106, 132, 76, 10, 0},
    {DLG_RADIO, IDC_LEVEL1, "  1 Bit,     2 Shades", 106, 144, 76, 10, 0},
    {DLG_GROUPBOX, IDC_METHODGROUP, "&Reduction Method", 196, 82, 70, 78, WS_GROUP},
    {DLG_RADIO, IDC_MATCH, "Match", 202, 96, 36, 10, FIRST},
    {DLG_RADIO, IDC_DITHER, "Dither", 202, 108, 36, 10, 0},
    {DLG_RADIO, IDC_DIFFUSE, "Diffuse", 202, 120, 36, 10, 0},
    {DLG_DEFPUSHBUTTON, IDOK, "OK", 212, 12, 44, 20, FIRST},
    {DLG_PUSHBUTTON, IDCANCEL, "Cancel", 212, 42, 44, 20, WS_TABSTOP},
};

struct Registration {
    Registration() { RegisterDialogTemplate(&vtlsizeDialog); }
    ~Registration() { UnregisterDialogTemplate(&vtlsizeDialog); }
};

}  // namespace

const DLGTEMPLATE vtlsizeDialog = {
    "VTLSIZE", "Size and Color Level", 8, "helv", 10, 20, 282, 174, 0, items, int16_t(std::size(items)),
};

namespace {
const Registration registration;
}
