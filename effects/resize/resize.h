// VTLSIZE: a new width and height, each destination pixel taken from one
// source pixel. Its dialog also collects the color reduction choices, which
// the host hands on to VTLRED in the same values record.
#pragma once
#include "effects/common/fxexports.h"

// The dialog procedure of "VTLSIZE".
VTL_EXPORT BOOL FXDIALOG(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);
// Runs the dialog modally over the parent, then fills values as FXGETVALUES
// does; the dialog's end code (1 OK, 0 Cancel).
VTL_EXPORT int16_t FXINQUIRE(HWND parent, FXVALUES* values);

// The values shared with color reduction (reduceMethod lives in the
// settings block) and the step state.
struct SIZESTATE {
    int16_t newWidth;
    int16_t newHeight;
    int16_t reduceType;  // while the dialog is open: the checked "Color Level" button
    int16_t colorMode;
    int16_t sourceLine;
    int32_t accumulator;
};
extern SIZESTATE ss;

// The reduction the color reduction effect is to make, from the checked
// "Color Level" button, the color mode and the source's class and level.
int16_t REDUCETYPE(int16_t levelButton, int16_t colorMode, int16_t pixelClass, uint16_t colorLevel);
