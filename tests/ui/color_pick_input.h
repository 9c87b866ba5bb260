#pragma once

// Picks a colour on a colour picker button as the operator's pick from its popup would.

#include <cstdint>

#include "ui/color_palette_grid.h"
#include "ui/color_picker_button.h"

namespace orvella::test {

inline void pickColor(ColorPickerButton* button, uint32_t colorref) {
  emit button->paletteGrid()->colorPicked(colorref);
}

}  // namespace orvella::test
