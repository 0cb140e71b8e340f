// The "Size and Color Level" dialog: the new size, kept to the source's
// shape on request, and the color reduction choices handed on to VTLRED.
#include <algorithm>
#include <initializer_list>

#include "effects/common/effect.h"
#include "effects/resize/resize.h"
#include "effects/support/vtleffct.h"
#include "resources/vtlsize/vtlsize_dialog.h"

namespace {

constexpr UINT MAX_SIDE = 4096;

struct DIALOGSTATE {
    // Set while the dialog itself writes into an edit, so that the edit's
    // own notifications do not send the value back to the other edit.
    bool fillingWidth;
    bool fillingHeight;
    // What Cancel puts back.
    SIZESTATE before;
    FXSETTINGS settingsBefore;
};
DIALOGSTATE ds;

bool maintainAspect()
{
    return fxSettingsWord(es.settings, FXS_MAINTAINASPECT) != 0;
}

void enable(HWND dlg, std::initializer_list<int16_t> ids, BOOL on)
{
    for (int16_t id : ids) EnableWindow(GetDlgItem(dlg, id), on);
}

void enableRange(HWND dlg, int16_t first, int16_t last, BOOL on)
{
    for (int16_t id = first; id <= last; ++id) EnableWindow(GetDlgItem(dlg, id), on);
}

void checkLevel(HWND dlg, int16_t id)
{
    ss.reduceType = id;
    CheckRadioButton(dlg, IDC_LEVEL24, IDC_LEVEL1, id);
}

void checkMode(HWND dlg, int16_t id)
{
    ss.colorMode = id;
    CheckRadioButton(dlg, IDC_COLOR, IDC_BLACKWHITE, id);
}

void checkMethod(HWND dlg)
{
    CheckRadioButton(dlg, IDC_DIFFUSE, IDC_MATCH, int16_t(fxSettingsWord(es.settings, FXS_REDUCEMETHOD)));
}

// The source's own level is checked; levels richer than the source cannot
// be reached by reduction and are disabled (true color keeps 16 bit off).
void initButtons(HWND dlg)
{
    const IMAGEREC& s = es.sourceImage;
    int16_t cls = s.pixelClass;
    switch (s.colorLevel) {
    case LEVEL_BW:
        checkMode(dlg, IDC_BLACKWHITE);
        enable(dlg, {IDC_COLOR, IDC_GRAY}, 0);
        checkLevel(dlg, IDC_LEVEL1);
        enableRange(dlg, IDC_LEVEL24, IDC_LEVEL4, 0);
        enableRange(dlg, IDC_DIFFUSE, IDC_MATCH, 0);
        break;
    case LEVEL_GRAY:
        checkMode(dlg, IDC_GRAY);
        enable(dlg, {IDC_COLOR, IDC_LEVEL24, IDC_LEVEL16}, 0);
        enableRange(dlg, IDC_DIFFUSE, IDC_MATCH, 0);
        if (cls >= 1 && cls <= 3) {
            checkLevel(dlg, int16_t(IDC_LEVEL1 + 1 - cls));
            enableRange(dlg, IDC_LEVEL8, int16_t(IDC_LEVEL1 - cls), 0);
        }
        checkMethod(dlg);
        break;
    case LEVEL_PALETTE:
    case LEVEL_TRUE:
        if (cls >= 1 && cls <= 5) {
            checkLevel(dlg, int16_t(IDC_LEVEL1 + 1 - cls));
            if (cls == 5) enable(dlg, {IDC_LEVEL16}, 0);
            else enableRange(dlg, IDC_LEVEL24, int16_t(IDC_LEVEL1 - cls), 0);
        }
        checkMethod(dlg);
        checkMode(dlg, IDC_COLOR);
        break;
    default: break;
    }
}

void onInit(HWND dlg)
{
    ds.before = ss;
    ds.settingsBefore = es.settings;
    CENTERWINDOWINPARENT(dlg, 0);
    ss.newWidth = es.sourceImage.width;
    ss.newHeight = es.sourceImage.height;
    ds.fillingWidth = ds.fillingHeight = true;
    SetDlgItemInt(dlg, IDC_WIDTH, UINT(ss.newWidth), 0);
    SetDlgItemInt(dlg, IDC_HEIGHT, UINT(ss.newHeight), 0);
    ds.fillingWidth = ds.fillingHeight = false;
    CheckDlgButton(dlg, IDC_ASPECT, maintainAspect());
    SetFocus(GetDlgItem(dlg, IDC_WIDTH));
    initButtons(dlg);
}

// An edit of one side changed: take its value and, keeping the aspect, let
// the other side follow in proportion to the source.
void followEdit(HWND dlg, bool width)
{
    BOOL ok;
    UINT value = GetDlgItemInt(dlg, width ? IDC_WIDTH : IDC_HEIGHT, &ok, 0);
    (width ? ss.newWidth : ss.newHeight) = int16_t(value);
    if (!maintainAspect() || (width ? ds.fillingWidth : ds.fillingHeight)) return;
    int32_t from = width ? es.sourceImage.width : es.sourceImage.height;
    int32_t to = width ? es.sourceImage.height : es.sourceImage.width;
    if (from <= 0 || to <= 0) return;
    // Too large a result shows as the largest number the edit takes, so
    // that OK refuses it rather than a wrapped, smaller value.
    UINT other = UINT(std::min<int32_t>(int32_t(value) * to / from, 0xFFFF));
    (width ? ss.newHeight : ss.newWidth) = int16_t(other);
    bool& filling = width ? ds.fillingHeight : ds.fillingWidth;
    filling = true;
    SetDlgItemInt(dlg, width ? IDC_HEIGHT : IDC_WIDTH, other, 0);
    filling = false;
}

void onOk(HWND dlg)
{
    BOOL ok;
    UINT width = GetDlgItemInt(dlg, IDC_WIDTH, &ok, 0);
    UINT height = GetDlgItemInt(dlg, IDC_HEIGHT, &ok, 0);
    ss.newWidth = int16_t(width);
    ss.newHeight = int16_t(height);
    // Compared unsigned: 32768 and more are too large, not negative.
    if (width > MAX_SIDE || height > MAX_SIDE) {
        SHOWMESSAGE("Maximum Size is 4096");
        SetFocus(GetDlgItem(dlg, width > MAX_SIDE ? IDC_WIDTH : IDC_HEIGHT));
        return;
    }
    // Only now: the checked level stays in reduceType while the dialog is open.
    ss.reduceType = REDUCETYPE(ss.reduceType, ss.colorMode, es.sourceImage.pixelClass, es.sourceImage.colorLevel);
    EndDialog(dlg, 1);
}

void onCancel(HWND dlg)
{
    ss = ds.before;
    es.settings = ds.settingsBefore;
    EndDialog(dlg, 0);
}

void onCommand(HWND dlg, int16_t id)
{
    switch (id) {
    case IDC_WIDTH: followEdit(dlg, true); break;
    case IDC_HEIGHT: followEdit(dlg, false); break;
    case IDC_ASPECT:
        setFxSettingsWord(es.settings, FXS_MAINTAINASPECT, maintainAspect() ? 0 : 1);
        CheckDlgButton(dlg, IDC_ASPECT, maintainAspect());
        break;
    case IDC_LEVEL24:
    case IDC_LEVEL16:
    case IDC_LEVEL8:
    case IDC_LEVEL4:
    case IDC_LEVEL1: checkLevel(dlg, id); break;
    case IDC_COLOR:
    case IDC_GRAY:
    case IDC_BLACKWHITE:
        checkMode(dlg, id);
        enableRange(dlg, IDC_DIFFUSE, IDC_MATCH, id == IDC_COLOR);
        break;
    case IDC_DIFFUSE:
    case IDC_DITHER:
    case IDC_MATCH:
        setFxSettingsWord(es.settings, FXS_REDUCEMETHOD, uint16_t(id));
        checkMethod(dlg);
        break;
    case IDOK: onOk(dlg); break;
    case IDCANCEL: onCancel(dlg); break;
    default: break;
    }
}

}  // namespace

BOOL FXDIALOG(HWND dialog, UINT msg, WPARAM wParam, LPARAM)
{
    switch (msg) {
    case WM_INITDIALOG:
        onInit(dialog);
        return 0;  // the focus is set
    case WM_COMMAND: onCommand(dialog, int16_t(wParam)); return 1;
    default: return 0;
    }
}

int16_t FXINQUIRE(HWND parent, FXVALUES* values)
{
    int16_t result = DialogBox(es.effectInstance, "VTLSIZE", parent, FXDIALOG);
    EFFECTGETVALUES(values);
    return result;
}
