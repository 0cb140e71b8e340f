// The "Color Adjustment" dialog of VTLBCC: its control ids and template.
#pragma once
#include "platform/user/dialog.h"

// One scroll bar and one edit for each value.
constexpr int16_t IDC_BRIGHTNESSBAR = 460;
constexpr int16_t IDC_CONTRASTBAR = 461;
constexpr int16_t IDC_COLORBAR = 462;
constexpr int16_t IDC_BRIGHTNESSEDIT = 463;
constexpr int16_t IDC_CONTRASTEDIT = 464;
constexpr int16_t IDC_COLOREDIT = 465;
constexpr int16_t IDC_COLORGROUP = 158;

extern const DLGTEMPLATE vtlbccDialog;
