// The worship style the page benchmarks lay out with: 72-point Hangul with an edge, edge softness,
// a soft shadow and two lines a page, in every style block.
#pragma once

#include "platform/strings.h"
#include "tests/support/test_fonts.h"
#include "worship/worship_settings.h"

namespace orvella::bench {

inline void setHangulPageStyle(WorshipSettings* settings) {
  test::pinTestFonts();
  SetDefaultStyles(settings, 1, kLanguageKorean);
  for (int s = 0; s < kWorshipStyleCount; ++s) {
    setFaceName(settings->fonts[s], test::kTestHangul);
    settings->fonts[s].pointSize = 72;
    stWorshipStyle& style = settings->play.styles[s];
    style.linesPerPage = 2;
    style.textParams.settings[stTextParams::kEdgeSize] = 6;
    style.textParams.settings[stTextParams::kEdgeSoftness] = 4;
    style.textParams.settings[stTextParams::kShadowOffsetX] = 6;
    style.textParams.settings[stTextParams::kShadowOffsetY] = 6;
    style.textParams.settings[stTextParams::kShadowSoftness] = 8;
  }
}

}  // namespace orvella::bench
