#pragma once

// What the play engine asks of a page it plays: the effect's questions and, around them, its
// rendering into the engine's buffers. The project implements it over its pages and over the
// private copy it makes of the play page; tests use fakes.

#include <cstdint>

#include "playout/effect_page.h"

namespace orvella {

class EnginePage : public EffectPage {
 public:
  // A roll or crawl page.
  virtual int IsScrollPage() = 0;
  // Around a roll or crawl, at the output size.
  virtual void BeginScrollPlayout(int width, int height) = 0;
  virtual void EndScrollPlayout() = 0;
  // A still page with animation objects.
  virtual int IsAnimatedStillPage() = 0;
  // Draws the page into bufferA and, when bufferB is given, its alternate blink image (the
  // background alone) into bufferB; both width x height premultiplied pixels, already cleared.
  // A roll or crawl only prepares its bands here.
  virtual void RenderPlayoutFrame(uint32_t* bufferA, uint32_t* bufferB, int width, int height) = 0;
};

}  // namespace orvella
