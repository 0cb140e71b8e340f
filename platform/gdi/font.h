// The built-in bitmap font: 5 x 7 glyphs in a cell 6 pixels wide and 12
// high (the dialog base units).
#pragma once
#include <cstdint>

namespace vtlplatform {

constexpr int fontCellWidth = 6;
constexpr int fontCellHeight = 12;
constexpr int fontGlyphTop = 2;  // rows above the glyph in its cell
extern const uint8_t fontGlyphs[95][7];

}  // namespace vtlplatform
