// VTLINV: the photographic negative of an image. Palette images keep their
// indices and get the inverted palette.
#pragma once
#include "effects/common/fxexports.h"

// The effect has no dialog.
VTL_EXPORT int16_t FXDIALOG();
