// The "Color Adjustment" dialog: a scroll bar and an edit for each of
// brightness, contrast and color content, kept showing the same value.
#include "effects/bcc/bcc.h"
#include "effects/common/effect.h"
#include "effects/support/vtleffct.h"
#include "resources/vtlbcc/vtlbcc_dialog.h"

namespace {

constexpr int16_t PAGE = 10;

struct LEVELCONTROLS {
    int16_t bar;
    int16_t edit;
    int16_t BCCSTATE::*value;
};
constexpr LEVELCONTROLS levels[] = {
    {IDC_BRIGHTNESSBAR, IDC_BRIGHTNESSEDIT, &BCCSTATE::brightness},
    {IDC_CONTRASTBAR, IDC_CONTRASTEDIT, &BCCSTATE::contrast},
    {IDC_COLORBAR, IDC_COLOREDIT, &BCCSTATE::colorContent},
};

const LEVELCONTROLS* levelOf(int16_t id)
{
    for (const LEVELCONTROLS& l : levels)
        if (l.bar == id || l.edit == id) return &l;
    return nullptr;
}

void onInit(HWND dlg)
{
    CENTERWINDOWINPARENT(dlg, 0);
    for (const LEVELCONTROLS& l : levels) {
        bs.*l.value = 0;
        HWND bar = GetDlgItem(dlg, l.bar);
        SetScrollRange(bar, SB_CTL, -LEVEL_LIMIT, LEVEL_LIMIT, 0);
        SetScrollPos(bar, SB_CTL, 0, 1);
        SetDlgItemInt(dlg, l.edit, 0, 1);
    }
    SetFocus(GetDlgItem(dlg, IDC_BRIGHTNESSBAR));
}

// The value after a scroll code, or the value itself when nothing changes.
int32_t scrolled(int32_t v, WORD code, int16_t thumb)
{
    switch (code) {
    case SB_LINELEFT: return v > -LEVEL_LIMIT ? v - 1 : v;
    case SB_LINERIGHT: return v < LEVEL_LIMIT ? v + 1 : v;
    case SB_PAGELEFT: return v - PAGE;
    case SB_PAGERIGHT: return v + PAGE;
    case SB_THUMBPOSITION: return thumb;
    default: return v;
    }
}

void onScroll(HWND dlg, WORD code, LPARAM lParam)
{
    const LEVELCONTROLS* l = levelOf(GetDlgCtrlID(HWND(HIWORD(lParam))));
    if (!l) return;
    int16_t before = bs.*l->value;
    int16_t v = limitLevel(scrolled(before, code, int16_t(LOWORD(lParam))));
    if (v == before && code != SB_THUMBPOSITION) return;
    bs.*l->value = v;
    SetScrollPos(GetDlgItem(dlg, l->bar), SB_CTL, v, 1);
    SetDlgItemInt(dlg, l->edit, UINT(v), 1);
}

// Whatever the edit holds moves its bar; the text stays as typed.
void onEdit(HWND dlg, const LEVELCONTROLS& l)
{
    BOOL translated;
    int16_t v = limitLevel(int16_t(GetDlgItemInt(dlg, l.edit, &translated, 1)));
    bs.*l.value = v;
    SetScrollPos(GetDlgItem(dlg, l.bar), SB_CTL, v, 1);
}

void onCommand(HWND dlg, int16_t id)
{
    if (id == IDOK || id == IDCANCEL) {
        EndDialog(dlg, id == IDOK ? 1 : 0);
        return;
    }
    const LEVELCONTROLS* l = levelOf(id);
    if (l && l->edit == id) onEdit(dlg, *l);
}

}  // namespace

BOOL FXDIALOG(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_INITDIALOG:
        onInit(dialog);
        return 0;  // the focus is set
    case WM_HSCROLL: onScroll(dialog, wParam, lParam); return 1;
    case WM_COMMAND: onCommand(dialog, int16_t(wParam)); return 1;
    default: return 0;
    }
}

int16_t FXINQUIRE(HWND parent, FXVALUES* values)
{
    int16_t result = DialogBox(es.effectInstance, "VTLBCC", parent, FXDIALOG);
    EFFECTGETVALUES(values);
    return result;
}
