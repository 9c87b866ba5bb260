#pragma once

// What the output effect asks of the page it plays. The play engine hands the effect its private
// copy of the play page behind this interface; tests use fake pages.

#include <cstdint>
#include <vector>

struct stPageEffect;

namespace orvella {

struct HoldLayer;

class EffectPage {
 public:
  virtual ~EffectPage() = default;

  // The page's effect block; the page owns it.
  virtual stPageEffect* GetPageEffect() = 0;

  // Rolls and crawls: the number of output-sized bands (below 1: nothing to play) and the
  // padding the page reports with it.
  virtual int GetScrollBandCount(int* padding, int width, int height) = 0;
  // Draws band `band` into `target` (width x height premultiplied pixels, rows of width, already
  // cleared). Runs on the effect's band thread as well as on the engine's.
  virtual void RenderScrollBand(int band, uint32_t* target, int width, int height) = 0;
  virtual int HasBlinkingObject() = 0;

  // The blink hold: the speed of the page's blink settings (1 to 10).
  virtual int GetBlinkSpeed() { return 4; }
  // The animation hold: the page's animation layers at the output size, in list order.
  virtual void CollectAnimationLayers(std::vector<HoldLayer>* /*layers*/, int /*width*/, int /*height*/) {}
};

}  // namespace orvella
