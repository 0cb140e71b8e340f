// VTLBCC: brightness, contrast and color content of an image, each from
// -100 to +100. Palette images change through their palette only.
#pragma once
#include "effects/common/fxexports.h"

// The dialog procedure of "VTLBCC".
VTL_EXPORT BOOL FXDIALOG(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);
// Runs the dialog modally over the parent, then fills values with the
// brightness, contrast and color content (after Cancel too); the dialog's
// end code (1 OK, 0 Cancel).
VTL_EXPORT int16_t FXINQUIRE(HWND parent, FXVALUES* values);

constexpr int16_t LEVEL_LIMIT = 100;

// The values and the curves made from them at start.
struct BCCSTATE {
    int16_t brightness;
    int16_t contrast;
    int16_t colorContent;
    uint8_t brightnessCurve[256];
    uint8_t contrastCurve[256];
};
extern BCCSTATE bs;

int16_t limitLevel(int32_t value);
void MAKEBRIGHTNESS(int16_t brightness, uint8_t* curve);
void MAKECONTRAST(int16_t contrast, uint8_t* curve);
// Both curves on each component, then the color content, in place.
void ADJUSTTRIPLE(uint8_t* rgb, const BCCSTATE& state);
