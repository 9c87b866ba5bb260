#pragma once

// Which objects an attribute command reaches: the text formats only text and timer/clock
// objects, the layer and effect settings every object with an attribute block.

#include <cstdint>

#include "objects/command_ids.h"

namespace orvella {

inline bool isTextFormatCommand(int32_t command) {
  switch (command) {
    case kCmdFontFace:
    case kCmdFontSize:
    case kCmdCharWidth:
    case kCmdLetterSpacing:
    case kCmdLeading:
    case kCmdShear:
    case kCmdTextStyle:
      return true;
    default:
      return false;
  }
}

inline bool isLayerCommand(int32_t command) {
  return (command >= kCmdEdgeSize && command <= kCmdOutlineSize) ||
         (command >= kCmdShadowX && command <= kCmdShadowSoftness) ||
         (command >= kCmdFillLayer && command <= kCmdShadowLayer) || command == kCmdShadowType;
}

}  // namespace orvella
