#pragma once

// An animation object's part in playout. A page does not draw its animations into output frames:
// the play engine's animation hold plays each one over the page as a layer, from what the page
// collects here.

#include <cstddef>
#include <cstdint>

#include <QString>

#include "render/rect_i.h"

#pragma pack(push, 1)
// The animation settings, as stored with the object and edited by its properties dialog.
struct stAniSettings {
  int32_t framesPerSecond;  // shown, not edited; a new object takes its player's rate
  int32_t repeatCount;      // read by the animation hold
  int32_t third;            // stored and copied only
  uint32_t color;           // ARGB, stored and copied only
  int32_t alpha;            // stored and copied only
};
#pragma pack(pop)
static_assert(sizeof(stAniSettings) == 20);
static_assert(offsetof(stAniSettings, repeatCount) == 4);
static_assert(offsetof(stAniSettings, color) == 12);

// One animation layer as the page reports it to the play engine. The settings are a copy, so the
// layer does not depend on the page copy that reported it staying alive.
struct stAniInfo {
  QString file;            // full path of the animation file
  orvella::RectI rect;     // output pixels; may reach outside the output
  stAniSettings settings;
};

namespace orvella {

// Implemented by the animation object beside CLMXObject; the page asks every object of type
// kObjectAnimation for it.
class AnimationLayerSource {
 public:
  // Fills `out` for an output scaled by (sx, sy) and answers true when the object's file exists;
  // false leaves the layer out.
  virtual bool GetPlayoutInfo(stAniInfo* out, float sx, float sy) const = 0;

 protected:
  ~AnimationLayerSource() = default;
};

}  // namespace orvella
