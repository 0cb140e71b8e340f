// Which reduction a choice of the dialog asks for: 0 none, 1..3 to 1, 4 and
// 8 bits of color, 4..6 to 1, 4 and 8 bits of gray.
#include <iterator>

#include "effects/resize/resize.h"
#include "resources/vtlsize/vtlsize_dialog.h"

namespace {

// When a rule's reduction applies; otherwise nothing is to be done, because
// the source is already at or below the chosen level.
enum class When : uint8_t { ClassAbove, LevelAtLeast, GrayOrPaletteTo16, NotBlackWhite };

struct Rule {
    int16_t colorMode;
    int16_t levelButton;  // 0: any
    int16_t reduceType;
    When when;
    int16_t arg;
};

constexpr Rule rules[] = {
    {IDC_COLOR, IDC_LEVEL8, 3, When::ClassAbove, 3},
    {IDC_COLOR, IDC_LEVEL4, 2, When::ClassAbove, 2},
    {IDC_COLOR, IDC_LEVEL1, 1, When::ClassAbove, 1},
    {IDC_GRAY, IDC_LEVEL24, 6, When::LevelAtLeast, LEVEL_PALETTE},
    {IDC_GRAY, IDC_LEVEL16, 6, When::LevelAtLeast, LEVEL_PALETTE},
    {IDC_GRAY, IDC_LEVEL8, 6, When::LevelAtLeast, LEVEL_PALETTE},
    {IDC_GRAY, IDC_LEVEL4, 5, When::GrayOrPaletteTo16, 0},
    {IDC_GRAY, IDC_LEVEL1, 4, When::NotBlackWhite, 0},
    {IDC_BLACKWHITE, 0, 4, When::NotBlackWhite, 0},
};

bool applies(const Rule& r, int16_t pixelClass, uint16_t colorLevel)
{
    switch (r.when) {
    case When::ClassAbove: return pixelClass > r.arg;
    case When::LevelAtLeast: return colorLevel >= uint16_t(r.arg);
    case When::GrayOrPaletteTo16: return colorLevel >= LEVEL_PALETTE || (colorLevel == LEVEL_GRAY && pixelClass == 3);
    case When::NotBlackWhite: return colorLevel != LEVEL_BW;
    }
    return false;
}

}  // namespace

int16_t REDUCETYPE(int16_t levelButton, int16_t colorMode, int16_t pixelClass, uint16_t colorLevel)
{
    for (const Rule& r : rules)
        if (r.colorMode == colorMode && (r.levelButton == 0 || r.levelButton == levelButton))
            return applies(r, pixelClass, colorLevel) ? r.reduceType : 0;
    return 0;
}
