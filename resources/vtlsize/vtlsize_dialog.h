// The "Size and Color Level" dialog of VTLSIZE: its control ids and template.
#pragma once
#include "platform/user/dialog.h"

constexpr int16_t IDC_SIZEGROUP = 157;
constexpr int16_t IDC_WIDTHLABEL = 106;
constexpr int16_t IDC_HEIGHTLABEL = 107;
constexpr int16_t IDC_WIDTH = 240;
constexpr int16_t IDC_HEIGHT = 241;
constexpr int16_t IDC_ASPECT = 242;
constexpr int16_t IDC_REDUCEGROUP = 166;
constexpr int16_t IDC_TYPEGROUP = 162;
constexpr int16_t IDC_LEVELGROUP = 156;
constexpr int16_t IDC_METHODGROUP = 158;
// "Color Level" buttons, from the richest to the poorest.
constexpr int16_t IDC_LEVEL24 = 243;
constexpr int16_t IDC_LEVEL16 = 244;
constexpr int16_t IDC_LEVEL8 = 245;
constexpr int16_t IDC_LEVEL4 = 246;
constexpr int16_t IDC_LEVEL1 = 247;
// Color types; the ids are the colorMode values.
constexpr int16_t IDC_COLOR = 248;
constexpr int16_t IDC_GRAY = 249;
constexpr int16_t IDC_BLACKWHITE = 250;
// Reduction methods; the ids are the reduceMethod values.
constexpr int16_t IDC_DIFFUSE = 251;
constexpr int16_t IDC_DITHER = 252;
constexpr int16_t IDC_MATCH = 253;

extern const DLGTEMPLATE vtlsizeDialog;
