#pragma once

// An animation object's part in playout. A page does not draw its animations into output frames:
// the play engine's animation hold plays each one over the page as a layer, from what the page
// collects here.

#include <QString>

#include "render/rect_i.h"

struct stAniSettings;  // the animation object's settings record

// One animation layer.
struct stAniInfo {
  QString file;                             // full path of the animation file
  orvella::RectI rect;                      // output pixels; may reach outside the output
  const stAniSettings* settings = nullptr;  // the object's own (the hold reads its repeat count)
};

namespace orvella {

// Implemented by the animation object beside CLMXObject; the page asks every object of type
// kObjectAnimation for it.
class AnimationLayerSource {
 public:
  // Fills `out` and answers true when the object's file exists; false leaves the layer out.
  virtual bool GetPlayoutInfo(stAniInfo* out) const = 0;

 protected:
  ~AnimationLayerSource() = default;
};

}  // namespace orvella
