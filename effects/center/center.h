// VTLCEN: the source in the middle of a white canvas.
//
// Values (FXGETVALUES/FXSETVALUES): word 0 canvas width, word 1 canvas
// height, words 2 and 3 the destination's xAspect and yAspect. A canvas
// narrower or lower than the source keeps the middle of the source in that
// direction. lineBuf1 and lineBuf2 hold 3 bytes a pixel of the wider of
// source and canvas.
#pragma once
#include "effects/common/fxexports.h"

// The effect has no dialog.
VTL_EXPORT int16_t FXDIALOG();
