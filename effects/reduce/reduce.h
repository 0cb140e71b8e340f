// VTLRED: color reduction to 2, 16 or 256 colors or gray levels, by error
// diffusion, ordered dither through the table files, or nearest color.
//
// Values (FXGETVALUES/FXSETVALUES, the layout the resize dialog returns):
// word 2 reduceType (0 none, 1 two colors, 2 sixteen, 3 256, 4 two grays,
// 5 sixteen grays, 6 256 grays), word 3 colorMode (kept only), word 4
// reduceMethod (251 diffuse, 252 dither, 253 match), which lands in the
// settings block. Words 0 and 1 are not touched.
//
// Buffers: lineBuf1, lineBuf2 and convBuf of 3 bytes a source pixel;
// tableBuf of FX_TABLE_BYTES for every reduction to colors other than
// diffusion to 2 or 16 colors; dataDir holds the dither table files.
#pragma once
#include "effects/common/fxexports.h"

// The effect has no dialog of its own.
VTL_EXPORT int16_t FXDIALOG();
