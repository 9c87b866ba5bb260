#pragma once

// The effects of a typical title, for benchmarks of text rendering: a white fill with a blue
// edge, a black outline and a translucent soft drop shadow.

#include "records/attribute_records.h"

namespace orvella::test {

inline stTextParams titleEffects() {
  stTextParams p;
  zeroFill(p);
  p.settings[stTextParams::kEdgeSize] = 2;
  p.settings[stTextParams::kOutlineSize] = 3;
  p.settings[stTextParams::kEdgeSoftness] = 1;
  p.settings[stTextParams::kShadowOffsetX] = 6;
  p.settings[stTextParams::kShadowOffsetY] = 6;
  p.settings[stTextParams::kShadowSoftness] = 3;
  return p;
}

inline stLayerSet titleLayers() {
  stLayerSet set;
  for (stLayer& layer : set.layers) zeroFill(layer);
  const uint32_t colors[4] = {0xffffffff, 0xff2040c0, 0xff000000, 0xc0000000};
  for (int k = 0; k < 4; ++k) {
    set.layers[k].fillType = 0;
    set.layers[k].color = colors[k];
  }
  return set;
}

}  // namespace orvella::test
